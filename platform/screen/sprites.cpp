// Sprites: the table of numbered sprites, their making (new, decoded, grabbed from the screen),
// colour keying, clip and zoom, and drawing them onto the screen opaque or blended.
#include "platform/screen/sprites.h"
#include "platform/image/picture.h"
#include "platform/screen/compositor.h"
#include "platform/screen/pixel_rows.h"
#include "platform/screen/renderer_frame.h"
#include "platform/screen/screen_internal.h"
#include "platform/util/text_utils.h"

#include <malloc.h>

#include <algorithm>
#include <new>

namespace {

// Largest sprite accepted: a side and a pixel count that fit any monitor of today.
constexpr int max_sprite_side = 16384;
constexpr long long max_sprite_pixels = 64LL * 1024 * 1024;
// A freed sprite at least this large gives its memory back to the system at once.
constexpr size_t large_picture_bytes = size_t{1} << 20;

NumberedTable<SpriteRecord>& table() {
    return screen_state().sprites;
}

bool valid_size(int width, int height) {
    return width > 0 && height > 0 && width <= max_sprite_side && height <= max_sprite_side &&
           static_cast<long long>(width) * height <= max_sprite_pixels;
}

// Alpha 0 where the colour equals the key exactly, 255 elsewhere; replaces any alpha there was.
void key_pixels(uint32_t* pixels, size_t count, uint32_t key) {
    key &= rgb_mask;
    for (uint32_t* p = pixels; p != pixels + count; ++p)
        *p = (*p & rgb_mask) == key ? (*p & rgb_mask) : (*p | alpha_mask);
}

// Puts the sprite under the number (made by the caller before freeing the old one so that a
// failure leaves the number empty); returns the result of the making operation, 0 also when
// memory runs out.
int store_sprite(int requested, int number, int width, int height, std::vector<uint32_t> pixels) {
    ScreenState& s = screen_state();
    std::unique_ptr<SpriteRecord> sprite(new (std::nothrow) SpriteRecord);
    if (!sprite) return 0;
    if (s.screen.renderer) {
        sprite->texture = SDL_CreateTexture(s.screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                            SDL_TEXTUREACCESS_STATIC, width, height);
        if (!sprite->texture) return 0;
    }
    sprite->texture_width = width;
    sprite->texture_height = height;
    sprite->clip = SDL_Rect{0, 0, width, height};
    sprite->display_width = width;
    sprite->display_height = height;
    sprite->pixels.assign(std::move(pixels), width, height);
    sprite->serial = s.next_sprite_serial++;
    if (!upload_sprite(*sprite)) {
        if (sprite->texture) SDL_DestroyTexture(sprite->texture);
        return 0;
    }
    SDL_Texture* texture = sprite->texture;
    int result = table().put(requested, number, std::move(sprite));
    if (result == 0 && texture) SDL_DestroyTexture(texture);
    return result;
}

// The number a making operation works on, with the old sprite there freed; -1 when unusable.
int prepare_slot(int slot) {
    if (!screen_state().screen.open) {
        free_sprite(slot);
        return -1;
    }
    int number = table().pick(slot);
    if (number >= 0) free_sprite(number);
    return number;
}

void draw(int slot, int x, int y, bool blended, int intensity) {
    ScreenRecord& screen = screen_state().screen;
    SpriteRecord* s = find_sprite(slot);
    // A sprite without pixels draws nothing on either path, whatever its texture holds.
    if (!s || !screen.open || s->pixels.view().empty()) return;
    int dw = s->display_width, dh = s->display_height;
    if (dw <= 0 || dh <= 0 || s->clip.w <= 0 || s->clip.h <= 0) return;
    if (x >= screen.width || y >= screen.height || x <= -dw || y <= -dh) return;
    SDL_Rect dst{x, y, dw, dh};
    if (!screen.renderer) {
        software_draw(screen, *s, dst, blended ? intensity : 256);
        return;
    }
    renderer_draw(screen, *s, dst, blended ? intensity : 256);
}

} // namespace

SpriteRecord* find_sprite(int slot) {
    return table().find(slot);
}

SpriteRecord* find_sprite_by_serial(uint64_t serial) {
    if (serial == 0) return nullptr;
    for (auto& s : table())
        if (s && s->serial == serial) return s.get();
    return nullptr;
}

bool upload_sprite(SpriteRecord& sprite) {
    sprite.stamp = screen_state().next_stamp++;
    if (!sprite.texture) return true;
    // The texture keeps the renderer's native word order (alpha, red, green, blue), which the
    // software renderer blits fastest; the pixels in memory keep red in the low byte.
    const PixelView pixels = sprite.pixels.view();
    if (pixels.empty()) return false;
    std::vector<uint32_t> words;
    try {
        words.resize(pixels.count());
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::transform(pixels.data, pixels.data + pixels.count(), words.begin(), [](uint32_t p) {
        return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    });
    return SDL_UpdateTexture(sprite.texture, nullptr, words.data(), sprite.texture_width * 4) == 0;
}

void sprite_changing(const SpriteRecord& sprite) {
    png_save_reading(sprite);
    ScreenRecord& screen = screen_state().screen;
    if (!screen.open) return;
    if (screen.renderer) {
        const auto& pending = screen.drawn.commands;
        if (std::any_of(pending.begin() + static_cast<std::ptrdiff_t>(screen.drawn.issued),
                        pending.end(), [&](const DrawCommand& c) { return c.sprite == &sprite; }))
            issue_renderer_draws(screen);
        return;
    }
    for (const DrawCommand& c : screen.software.commands)
        if (c.sprite == &sprite) {
            compose_now(screen);
            return;
        }
}

void free_all_sprites() {
    wait_for_png_saves();
    for (auto& s : table())
        if (s && s->texture) SDL_DestroyTexture(s->texture);
    table().clear();
    malloc_trim(0);
    screen_state().drawing_serial = 0;
}

// Frees the sprite under the number.
void free_sprite(int slot) {
    SpriteRecord* s = find_sprite(slot);
    if (!s) return;
    sprite_changing(*s);
    if (s->texture) SDL_DestroyTexture(s->texture);
    const bool large = s->pixels.bytes() >= large_picture_bytes;
    table().erase(slot);
    // A large picture freed amid the heap would stay resident until the heap's top is freed.
    if (large) malloc_trim(0);
}

// A new sprite of black pixels, keyed with the default key unless mode 8 keeps alpha 0.
int create_sprite(int slot, int width, int height, int mode) {
    int number = prepare_slot(slot);
    if (number < 0 || !valid_size(width, height)) return 0;
    std::vector<uint32_t> pixels;
    try {
        pixels.assign(static_cast<size_t>(width) * height, 0u);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (!(mode & sprite_mode_alpha))
        key_pixels(pixels.data(), pixels.size(), screen_state().default_key);
    return store_sprite(slot, number, width, height, std::move(pixels));
}

// A sprite decoded from PNG, JPEG or BMP bytes; keyed unless mode 8 keeps the picture's alpha.
int load_sprite(int slot, const void* bytes, size_t size, int mode) {
    int number = prepare_slot(slot);
    if (number < 0 || !bytes || size == 0) return 0;
    Picture picture;
    if (!decode_picture(bytes, size, picture)) return 0;
    if (!valid_size(picture.width, picture.height) ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        return 0;
    if (!(mode & sprite_mode_alpha))
        key_pixels(picture.pixels.data(), picture.pixels.size(), screen_state().default_key);
    return store_sprite(slot, number, picture.width, picture.height, std::move(picture.pixels));
}

// Copies the red, green and blue of a rectangle of the frame being drawn into a new sprite.
int grab_screen_to_sprite(int slot, int x, int y, int width, int height) {
    ScreenRecord& screen = screen_state().screen;
    if (!screen.open || width <= 0 || height <= 0 || x < 0 || y < 0 || width > screen.width - x ||
        height > screen.height - y)
        return 0;
    int number = table().pick(slot);
    if (number < 0) return 0;
    // Without the memory for the copy the slot stays as it was, as for a rectangle outside.
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(static_cast<size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    SDL_Rect rect{x, y, width, height};
    // Colour words keep red in the low byte, which is SDL's ABGR8888 as a 32-bit value.
    if (!screen.renderer) {
        read_software_frame(screen, rect, pixels.data());
    } else {
        issue_renderer_draws(screen);
        if (SDL_RenderReadPixels(screen.renderer, &rect, SDL_PIXELFORMAT_ABGR8888, pixels.data(),
                                 width * 4) != 0)
            return 0;
    }
    // The grabbed sprite is opaque, so that a screenshot saved from it shows the screen.
    for (uint32_t& p : pixels) p |= alpha_mask;
    free_sprite(number);
    return store_sprite(slot, number, width, height, std::move(pixels));
}

// Writes the sprite's texture pixels as an 8-bit RGBA PNG file.
int save_sprite_png(int slot, const std::string& path) {
    SpriteRecord* s = find_sprite(slot);
    const PixelView pixels = s ? s->pixels.view() : PixelView{};
    if (pixels.empty()) return 0;
    return write_png_file(path, pixels.width, pixels.height, pixels.data) ? 1 : 0;
}

// Replaces the pixels by the picture scaled down as a blended draw at that size scales it, so the
// sprite draws the same pixels while only the drawn size stays in memory.
int keep_sprite_at(int slot, int width, int height) {
    SpriteRecord* s = find_sprite(slot);
    if (!s || width <= 0 || height <= 0) return 0;
    if (s->texture_width == width && s->texture_height == height) return 1;
    const PixelView pixels = s->pixels.view();
    if (pixels.empty() || width > s->texture_width || height > s->texture_height ||
        s->clip.x != 0 || s->clip.y != 0 || s->clip.w != s->texture_width ||
        s->clip.h != s->texture_height)
        return 0;
    std::vector<uint32_t> scaled;
    try {
        scaled.resize(static_cast<size_t>(width) * height);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    ScreenRecord& screen = screen_state().screen;
    scale_picture(pixels.data, pixels.width, s->clip, width, height, screen.bilinear,
                  SDL_Rect{0, 0, width, height}, scaled.data(), width, true);
    SDL_Texture* texture = nullptr;
    if (s->texture) {
        texture = SDL_CreateTexture(screen.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STATIC, width, height);
        if (!texture) return 0;
    }
    sprite_changing(*s);
    if (s->texture) SDL_DestroyTexture(s->texture);
    s->texture = texture;
    s->texture_width = width;
    s->texture_height = height;
    s->clip = SDL_Rect{0, 0, width, height};
    s->display_width = width;
    s->display_height = height;
    s->pixels.assign(std::move(scaled), width, height);
    s->scaled = ScaledCopy{};
    return upload_sprite(*s) ? 1 : 0;
}

// Sets the clip rectangle, each value clamped to the texture; the displayed size follows it.
void clip_sprite(int slot, int x, int y, int width, int height) {
    SpriteRecord* s = find_sprite(slot);
    if (!s) return;
    if (width == -1) width = s->texture_width;
    if (height == -1) height = s->texture_height;
    x = std::clamp(x, 0, s->texture_width);
    y = std::clamp(y, 0, s->texture_height);
    width = std::clamp(width, 0, s->texture_width - x);
    height = std::clamp(height, 0, s->texture_height - y);
    s->clip = SDL_Rect{x, y, width, height};
    s->display_width = width;
    s->display_height = height;
}

// Sets the displayed size; -1 means the texture size, any other negative value nothing shown.
void zoom_sprite(int slot, int width, int height) {
    SpriteRecord* s = find_sprite(slot);
    if (!s) return;
    s->display_width = width == -1 ? s->texture_width : std::max(width, 0);
    s->display_height = height == -1 ? s->texture_height : std::max(height, 0);
}

std::vector<uint32_t> sprite_pixels(int slot, int* width, int* height) {
    const SpriteRecord* s = find_sprite(slot);
    const PixelView pixels = s ? s->pixels.view() : PixelView{};
    if (width) *width = pixels.width;
    if (height) *height = pixels.height;
    return std::vector<uint32_t>(pixels.data, pixels.data + pixels.count());
}

int sprite_width(int slot) {
    SpriteRecord* s = find_sprite(slot);
    return s ? s->display_width : 0;
}

int sprite_height(int slot) {
    SpriteRecord* s = find_sprite(slot);
    return s ? s->display_height : 0;
}

// Re-keys a sprite now, or with -1 sets the key used by later creations and loads.
void set_sprite_colour_key(int slot, uint32_t colour) {
    if (slot == -1) {
        screen_state().default_key = colour & rgb_mask;
        return;
    }
    SpriteRecord* s = find_sprite(slot);
    if (!s) return;
    sprite_changing(*s);
    const PixelEdit pixels = s->pixels.edit();
    key_pixels(pixels.data, pixels.count(), colour);
    upload_sprite(*s);
}

// Point sampling (0) or bilinear filtering for every sprite until the next screen opens.
void set_sprite_filtering(int bilinear) {
    screen_state().screen.bilinear = bilinear != 0;
}

// Draws the clip rectangle at the displayed size, replacing the screen pixels.
void draw_sprite(int slot, int x, int y) {
    draw(slot, x, y, false, 255);
}

// Draws blended: a = alpha / 255 x intensity / 255; intensity 0 draws nothing.
void draw_sprite_blended(int slot, int x, int y, int intensity) {
    intensity = std::clamp(intensity, 0, 255);
    if (intensity == 0) return;
    draw(slot, x, y, true, intensity);
}
