// Frames on an SDL renderer. A menu or a board that nobody touches draws the same sprites at
// the same places every frame; comparing the commands costs a few microseconds, while drawing
// and presenting them costs a full frame of the renderer's work (on a software OpenGL, most
// of a core). The window keeps showing the last presented frame until it is exposed or
// resized, which makes the next frame present again.
#include "platform/screen/renderer_frame.h"

#include <algorithm>

namespace {

constexpr int opaque_copy = 256;

void send(SDL_Renderer* renderer, const DrawCommand& c) {
    SDL_Texture* texture = c.sprite->texture;
    SDL_SetTextureScaleMode(texture, c.bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const bool blended = c.intensity != opaque_copy;
    SDL_SetTextureBlendMode(texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(blended ? c.intensity : 255));
    SDL_RenderCopy(renderer, texture, &c.clip, &c.place);
}

} // namespace

void renderer_draw(ScreenRecord& screen, SpriteRecord& sprite, SDL_Rect place, int intensity) {
    screen.drawn.commands.push_back(
        DrawCommand{&sprite, sprite.stamp, sprite.clip, place, intensity, screen.bilinear});
}

void issue_renderer_draws(ScreenRecord& screen) {
    RendererFrame& f = screen.drawn;
    for (; f.issued < f.commands.size(); ++f.issued) send(screen.renderer, f.commands[f.issued]);
}

bool renderer_frame_unchanged(const ScreenRecord& screen) {
    const RendererFrame& f = screen.drawn;
    return f.shown_valid && f.commands.size() == f.shown.size() &&
           std::equal(f.commands.begin(), f.commands.end(), f.shown.begin(), same_draw);
}

bool renderer_frame_changed(ScreenRecord& screen) {
    RendererFrame& f = screen.drawn;
    const bool same = renderer_frame_unchanged(screen);
    if (!same) {
        issue_renderer_draws(screen);
        ++f.presented;
    }
    f.shown.swap(f.commands);
    f.commands.clear();
    f.issued = 0;
    f.shown_valid = true;
    return !same;
}

void discard_renderer_frame(ScreenRecord& screen) {
    RendererFrame& f = screen.drawn;
    f.commands.clear();
    f.issued = 0;
    f.shown_valid = false;
}

void forget_renderer_frame(ScreenRecord& screen) {
    screen.drawn.shown_valid = false;
}
