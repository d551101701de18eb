// The screen: a full-screen display or a drawing surface in a window, its presentation with
// frame pacing, and whether it is active. One screen at a time; it owns every sprite.
#include "platform/screen/screen.h"
#include "platform/screen/compositor.h"
#include "platform/screen/draw_path.h"
#include "platform/screen/renderer_frame.h"
#include "platform/screen/screen_internal.h"

#include <algorithm>

namespace {

// How long opening the full-screen display waits for the window system to give it the focus.
constexpr Uint32 focus_wait_ms = 250;

SDL_Renderer* create_renderer(SDL_Window* window, int flip_mode) {
    Uint32 vsync = flip_mode ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* r = SDL_CreateRenderer(
        window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsync);
    return r;
}

// The renderer that draws the screen on this window, or nullptr with software set when the
// compositor draws it (chosen so, or the renderer turned out to draw in software itself).
SDL_Renderer* renderer_for(SDL_Window* window, int flip_mode, bool& software) {
    software = use_software_compositor(window);
    if (software) return nullptr;
    SDL_Renderer* renderer = create_renderer(window, flip_mode);
    if (renderer && !keep_renderer(renderer)) {
        SDL_DestroyRenderer(renderer);
        software = true;
        return nullptr;
    }
    return renderer;
}

void present(ScreenRecord& screen) {
    if (!screen.renderer) {
        present_software_frame(screen);
    } else if (!renderer_frame_changed(screen)) {
        // The window still shows this very frame.
    } else if (screen.frame) {
        SDL_SetRenderTarget(screen.renderer, nullptr);
        SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(screen.renderer, &ow, &oh);
        SDL_Rect dst = letterbox(screen, ow, oh);
        SDL_RenderCopy(screen.renderer, screen.frame, nullptr, &dst);
        SDL_RenderPresent(screen.renderer);
        SDL_SetRenderTarget(screen.renderer, screen.frame);
    } else {
        SDL_RenderPresent(screen.renderer);
        if (screen.viewport.w > 0) SDL_RenderSetViewport(screen.renderer, &screen.viewport);
    }
    // A full-screen display that is minimized or hidden could not show the frame.
    if (screen.full_screen &&
        (SDL_GetWindowFlags(screen.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)))
        screen.shown = false;
}

void reset_screen_record() {
    ScreenRecord& screen = screen_state().screen;
    uint64_t serial = screen.serial;
    screen = ScreenRecord{};
    screen.serial = serial + 1;
}

} // namespace

SDL_Rect letterbox(const ScreenRecord& screen, int output_width, int output_height) {
    SDL_Rect r{0, 0, output_width, output_height};
    if (static_cast<long long>(output_width) * screen.height >
        static_cast<long long>(output_height) * screen.width)
        r.w =
            static_cast<int>(static_cast<long long>(output_height) * screen.width / screen.height);
    else
        r.h = static_cast<int>(static_cast<long long>(output_width) * screen.height / screen.width);
    r.x = (output_width - r.w) / 2;
    r.y = (output_height - r.h) / 2;
    return r;
}

// Opens the full-screen display at the desktop's size, drawn at width x height.
int open_full_screen(int width, int height, int depth, const std::string& title, int flip_mode) {
    ScreenState& s = screen_state();
    close_screen();
    // Sampling set while no screen was open does not outlive the opening either.
    s.screen.bilinear = false;
    if (!s.ready || width <= 0 || height <= 0 || depth <= 0) return 0;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                                          SDL_WINDOWPOS_CENTERED_DISPLAY(0), width, height,
                                          SDL_WINDOW_FULLSCREEN_DESKTOP);
    ScreenRecord& screen = s.screen;
    screen.window = window;
    screen.full_screen = true;
    screen.width = width;
    screen.height = height;
    bool software = true;
    SDL_Renderer* renderer = window ? renderer_for(window, flip_mode, software) : nullptr;
    SDL_Texture* frame = nullptr;
    bool ok = software ? open_software_frame(screen) : renderer != nullptr;
    if (ok && renderer) {
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // A display of another size draws into a frame of the asked size, scaled at the flip.
        if (ow != width || oh != height) {
            frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      width, height);
            ok = frame && SDL_SetRenderTarget(renderer, frame) == 0;
            if (frame) SDL_SetTextureScaleMode(frame, SDL_ScaleModeLinear);
        }
    }
    if (!ok) {
        if (frame) SDL_DestroyTexture(frame);
        if (renderer) SDL_DestroyRenderer(renderer);
        close_software_frame(screen);
        if (window) SDL_DestroyWindow(window);
        SDL_ShowCursor(SDL_ENABLE);
        reset_screen_record();
        return 0;
    }
    screen.open = true;
    screen.full_screen = true;
    screen.renderer = renderer;
    screen.frame = frame;
    screen.flip_mode = flip_mode;
    SDL_ShowCursor(SDL_DISABLE);
    SDL_RaiseWindow(window);
    if (SDL_SetWindowInputFocus(window) == 0) {
        Uint32 start = SDL_GetTicks();
        while (!screen.focused && SDL_GetTicks() - start < focus_wait_ms) {
            pump_events();
            if (!screen.focused) SDL_Delay(5);
        }
    }
    return 1;
}

// Opens a width x height drawing surface at x, y of the window's client area.
int open_window_screen(intptr_t window, int x, int y, int width, int height, int, int, int,
                       int flip_mode) {
    ScreenState& s = screen_state();
    close_screen();
    // Sampling set while no screen was open does not outlive the opening either.
    s.screen.bilinear = false;
    if (!s.ready || width <= 0 || height <= 0 || window <= 0 || window > UINT32_MAX) return 0;
    int number = window_number_from_id(static_cast<uint32_t>(window));
    WindowRecord* w = find_window(number);
    if (!w) return 0;
    ScreenRecord& screen = s.screen;
    screen.window = w->sdl;
    screen.width = width;
    screen.height = height;
    bool software = true;
    SDL_Renderer* renderer = renderer_for(w->sdl, flip_mode, software);
    if (software) {
        screen.viewport = SDL_Rect{x, y, width, height};
        if (!open_software_frame(screen)) {
            reset_screen_record();
            return 0;
        }
        screen.open = true;
        screen.window_number = number;
        screen.flip_mode = flip_mode;
        return 1;
    }
    if (!renderer) {
        reset_screen_record();
        return 0;
    }
    screen.open = true;
    screen.window_number = number;
    screen.renderer = renderer;
    screen.flip_mode = flip_mode;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    if (x != 0 || y != 0 || width != ow || height != oh) {
        screen.viewport = SDL_Rect{x, y, width, height};
        SDL_RenderSetViewport(renderer, &screen.viewport);
    }
    return 1;
}

// Frees every sprite and the surface; a full-screen display also gives the pointer back.
void close_screen() {
    ScreenState& s = screen_state();
    ScreenRecord& screen = s.screen;
    if (!screen.open) return;
    free_all_sprites();
    if (screen.frame) SDL_DestroyTexture(screen.frame);
    if (screen.renderer) SDL_DestroyRenderer(screen.renderer);
    close_software_frame(screen);
    if (screen.full_screen) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_DestroyWindow(screen.window);
        SDL_ShowCursor(SDL_ENABLE);
    }
    reset_screen_record();
}

// Sets the pacing period to the timer frequency / (rate + 1); the next flip does not wait.
int set_frame_rate(int frames_per_second) {
    if (frames_per_second < 0) return 0;
    FramePacing& pacing = screen_state().pacing;
    pacing.period = frame_period_for(pacing_frequency(), frames_per_second);
    pacing.last_flip = 0;
    return 1;
}

// Handles the display's messages (full screen), presents when active, then paces the frame.
void flip_buffers() {
    ScreenState& s = screen_state();
    if (!s.screen.open) return;
    if (s.screen.full_screen) pump_events();
    if (is_screen_active())
        present(s.screen);
    else if (!s.screen.renderer)
        discard_software_frame(s.screen);
    else
        discard_renderer_frame(s.screen);
    wait_for_frame(s.pacing);
}

int is_screen_active() {
    const ScreenState& s = screen_state();
    const ScreenRecord& screen = s.screen;
    if (!screen.open) return 0;
    if (screen.full_screen) return screen.focused && screen.shown ? 1 : 0;
    const WindowRecord* w = find_window(screen.window_number);
    return w && w->focused && !w->minimized ? 1 : 0;
}

int frame_unchanged() {
    const ScreenRecord& screen = screen_state().screen;
    if (!screen.open) return 0;
    return (screen.renderer ? renderer_frame_unchanged(screen) : software_frame_unchanged(screen))
               ? 1
               : 0;
}

long long frames_presented() {
    const ScreenRecord& screen = screen_state().screen;
    if (!screen.open) return 0;
    return static_cast<long long>(screen.renderer ? screen.drawn.presented
                                                  : screen.software.presented);
}

int open_screen_width() {
    return screen_state().screen.open ? screen_state().screen.width : 0;
}

int open_screen_height() {
    return screen_state().screen.open ? screen_state().screen.height : 0;
}
