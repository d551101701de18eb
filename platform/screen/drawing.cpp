// 2D drawing into a sprite's pixels: pictures and filled boxes change red, green and blue only,
// so a sprite's transparency survives what is drawn into it. The texture is updated at the end.
#include "platform/image/picture.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"
#include "platform/util/text_utils.h"

#include <algorithm>

namespace {

SpriteRecord* target_sprite() {
    return find_sprite_by_serial(screen_state().drawing_serial);
}

// The part of a width x height rectangle at x, y that lies on the target, in target pixels.
bool clip_to_target(const SpriteRecord& target, int x, int y, int width, int height,
                    SDL_Rect& out) {
    long long left = std::max<long long>(x, 0);
    long long top = std::max<long long>(y, 0);
    long long right = std::min<long long>(static_cast<long long>(x) + width, target.texture_width);
    long long bottom =
        std::min<long long>(static_cast<long long>(y) + height, target.texture_height);
    if (left >= right || top >= bottom) return false;
    out = SDL_Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                   static_cast<int>(bottom - top)};
    return true;
}

} // namespace

// A target naming the sprite; it goes stale when the sprite is freed or replaced.
intptr_t sprite_drawing_target(int slot) {
    SpriteRecord* s = find_sprite(slot);
    return s ? static_cast<intptr_t>(s->serial) : 0;
}

// Makes the target current; ends a drawing still open on another target first.
int begin_drawing(intptr_t target) {
    if (target <= 0) return 0;
    if (screen_state().drawing_serial != 0) end_drawing();
    SpriteRecord* sprite = find_sprite_by_serial(static_cast<uint64_t>(target));
    if (!sprite) return 0;
    sprite_changing(*sprite);
    screen_state().drawing_serial = static_cast<uint64_t>(target);
    return 1;
}

// Copies the image's red, green and blue with its top-left at x, y, clipped to the target.
void draw_image(intptr_t image, int x, int y) {
    SpriteRecord* target = target_sprite();
    const Picture* picture = image_from_handle(image);
    if (!target || !picture || picture->width <= 0 || picture->height <= 0 ||
        picture->pixels.size() < static_cast<size_t>(picture->width) * picture->height)
        return;
    const PixelEdit pixels = target->pixels.edit();
    SDL_Rect area;
    if (pixels.empty() || !clip_to_target(*target, x, y, picture->width, picture->height, area))
        return;
    for (int row = area.y; row < area.y + area.h; ++row) {
        const uint32_t* src =
            picture->pixels.data() + static_cast<size_t>(row - y) * picture->width + (area.x - x);
        uint32_t* dst = pixels.data + static_cast<size_t>(row) * pixels.width + area.x;
        for (int i = 0; i < area.w; ++i) dst[i] = (dst[i] & ~rgb_mask) | (src[i] & rgb_mask);
    }
}

// Fills the rectangle, clipped to the target, with the colour's red, green and blue.
void draw_box(int x, int y, int width, int height, uint32_t colour) {
    SpriteRecord* target = target_sprite();
    if (!target || width <= 0 || height <= 0) return;
    const PixelEdit pixels = target->pixels.edit();
    SDL_Rect area;
    if (pixels.empty() || !clip_to_target(*target, x, y, width, height, area)) return;
    colour &= rgb_mask;
    for (int row = area.y; row < area.y + area.h; ++row) {
        uint32_t* dst = pixels.data + static_cast<size_t>(row) * pixels.width + area.x;
        for (int i = 0; i < area.w; ++i) dst[i] = (dst[i] & ~rgb_mask) | colour;
    }
}

// Sends the drawn pixels to the sprite's texture and ends drawing.
void end_drawing() {
    SpriteRecord* target = target_sprite();
    if (target) upload_sprite(*target);
    screen_state().drawing_serial = 0;
}
