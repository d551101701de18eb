// The screen service's start and release, and top-level windows: creation with the window
// flags, placement, visibility, activation, state and the pointer position in the client area.
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"
#include "platform/screen/video_driver.h"

#include <algorithm>
#include <new>

namespace {

// The service's state, from init_sprites to release_sprites.
ScreenState state;

// How long activation waits for the window system to confirm the focus (SDL itself holds a
// focus change back for 200 ms), and how often it asks again meanwhile.
constexpr Uint32 focus_wait_ms = 1000;
constexpr Uint32 focus_retry_ms = 100;

constexpr uint32_t style_flags = window_flag_title_bar | window_flag_system_menu |
                                 window_flag_minimize_button | window_flag_maximize_button |
                                 window_flag_size_border | window_flag_borderless;

struct Borders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// The frame around the client area; zero where the window system tells nothing (no manager).
Borders window_borders(SDL_Window* window) {
    Borders b;
    if (SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right) != 0) b = Borders{};
    return b;
}

WindowRecord* focused_window_other_than(const WindowRecord* self) {
    for (auto& w : state.windows)
        if (w && w.get() != self && w->focused) return w.get();
    return nullptr;
}

// Centres the outer frame over an area so that a frame larger than the area starts at its edge.
int centred_edge(int area_start, int area_size, int frame_size) {
    return area_start + (area_size - std::min(area_size, frame_size)) / 2;
}

// Places the client area so that the outer frame lands where the flags ask.
void place_window(WindowRecord& w, int x, int y) {
    Borders b = window_borders(w.sdl);
    int frame_width = w.client_width + b.left + b.right;
    int frame_height = w.client_height + b.top + b.bottom;
    int left = x, top = y;
    if (w.flags & (window_flag_centre_screen | window_flag_centre_window)) {
        SDL_Rect area{0, 0, 0, 0};
        SDL_GetDisplayBounds(0, &area);
        WindowRecord* active =
            (w.flags & window_flag_centre_window) && !(w.flags & window_flag_centre_screen)
                ? focused_window_other_than(&w)
                : nullptr;
        if (active) {
            Borders ab = window_borders(active->sdl);
            SDL_GetWindowPosition(active->sdl, &area.x, &area.y);
            area.x -= ab.left;
            area.y -= ab.top;
            area.w = active->client_width + ab.left + ab.right;
            area.h = active->client_height + ab.top + ab.bottom;
        }
        left = centred_edge(area.x, area.w, frame_width);
        top = centred_edge(area.y, area.h, frame_height);
    }
    SDL_SetWindowPosition(w.sdl, left + b.left, top + b.top);
}

void show_window(WindowRecord& w) {
    bool first_show = !(SDL_GetWindowFlags(w.sdl) & SDL_WINDOW_SHOWN);
    SDL_ShowWindow(w.sdl);
    // A window manager adds its frame only when the window is first shown: centre again with it.
    if (first_show && w.centred) place_window(w, 0, 0);
}

} // namespace

ScreenState& screen_state() {
    return state;
}

WindowRecord* find_window(int window) {
    return state.windows.find(window);
}

int window_number_from_id(uint32_t id) {
    if (id == 0) return -1;
    for (auto w = state.windows.begin(); w != state.windows.end(); ++w)
        if (SDL_GetWindowID((*w)->sdl) == id) return w.number();
    return -1;
}

// Starts SDL's video; the one place the layer's SDL behaviour switches are set.
int init_sprites() {
    if (state.ready) return 1;
    // The game ends itself; closing its window only asks it to.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A click that activates the window is still a click on it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (!start_sdl_video()) return 0;
    state.ready = true;
    return 1;
}

// Closes everything the service made and stops SDL's video.
void release_sprites() {
    // A picture still being written is finished, not cut short; its result is not asked for.
    finish_png_save(1);
    if (!state.ready) {
        release_examination_video();
        return;
    }
    close_screen();
    while (state.windows.begin() != state.windows.end())
        close_window(state.windows.begin().number());
    SDL_SetCursor(SDL_GetDefaultCursor());
    for (SDL_Cursor* c : state.pointers) SDL_FreeCursor(c);
    state.pointers.clear();
    if (state.input.pad.wanted) {
        close_pad();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    release_examination_video();
    // A later start begins afresh, but screen openings keep counting for the polled mouse.
    uint64_t serial = state.screen.serial;
    state = ScreenState{};
    state.screen.serial = serial;
}

// Creates a window whose client area is width x height, placed and styled by the flags.
int open_window(int window, int x, int y, int width, int height, const std::string& title,
                uint32_t flags) {
    if (!state.ready || width <= 0 || height <= 0) return 0;
    int number = state.windows.pick(window);
    if (number < 0) return 0;
    close_window(number);

    // Without any style bit the window gets a title bar.
    if (!(flags & style_flags)) flags |= window_flag_title_bar;
    Uint32 sdl_flags = SDL_WINDOW_HIDDEN;
    if (flags & window_flag_borderless) sdl_flags |= SDL_WINDOW_BORDERLESS;
    if (flags & window_flag_size_border) sdl_flags |= SDL_WINDOW_RESIZABLE;
    // Created hidden so that it is placed before it appears.
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), 0, 0, width, height, sdl_flags);
    if (!sdl) return 0;

    std::unique_ptr<WindowRecord> record(new (std::nothrow) WindowRecord);
    if (!record) {
        SDL_DestroyWindow(sdl);
        return 0;
    }
    record->sdl = sdl;
    record->flags = flags;
    record->client_width = width;
    record->client_height = height;
    record->centred = (flags & (window_flag_centre_screen | window_flag_centre_window)) != 0;
    const int result = state.windows.put(window, number, std::move(record));
    if (result == 0) {
        SDL_DestroyWindow(sdl);
        return 0;
    }
    WindowRecord& w = *state.windows.find(number);
    place_window(w, x, y);
    if (!(flags & window_flag_hidden)) show_window(w);
    if (flags & window_flag_maximized) SDL_MaximizeWindow(sdl);
    if (flags & window_flag_minimized) {
        SDL_MinimizeWindow(sdl);
        w.minimized = true;
    }
    return result;
}

// The SDL window id: never 0 for a live window, and checked again wherever it comes back.
intptr_t window_handle(int window) {
    WindowRecord* w = find_window(window);
    return w ? static_cast<intptr_t>(SDL_GetWindowID(w->sdl)) : 0;
}

// Shows or hides the window; showing keeps a minimized or maximized state.
void set_window_hidden(int window, int hidden) {
    WindowRecord* w = find_window(window);
    if (!w) return;
    if (hidden)
        SDL_HideWindow(w->sdl);
    else
        show_window(*w);
}

// Raises the window and gives it the keyboard focus, then waits briefly for the window system
// to confirm it, so that a game shown this way is active from its first frame.
void activate_window(int window) {
    WindowRecord* w = find_window(window);
    if (!w || !(SDL_GetWindowFlags(w->sdl) & SDL_WINDOW_SHOWN)) return;
    SDL_RaiseWindow(w->sdl);
    if (SDL_SetWindowInputFocus(w->sdl) != 0) return;
    Uint32 start = SDL_GetTicks(), asked = start;
    while (SDL_GetTicks() - start < focus_wait_ms) {
        pump_events();
        w = find_window(window);
        if (!w || w->focused) return;
        if (SDL_GetTicks() - asked >= focus_retry_ms) {
            SDL_SetWindowInputFocus(w->sdl);
            asked = SDL_GetTicks();
        }
        SDL_Delay(5);
    }
}

// Restores, maximizes or minimizes the window; other values do nothing.
void set_window_state(int window, uint32_t window_state) {
    WindowRecord* w = find_window(window);
    if (!w) return;
    if (window_state == window_state_normal) SDL_RestoreWindow(w->sdl);
    if (window_state == window_state_maximized) SDL_MaximizeWindow(w->sdl);
    if (window_state == window_state_minimized) SDL_MinimizeWindow(w->sdl);
}

// Destroys the window, the screen inside it and its queued events.
void close_window(int window) {
    WindowRecord* w = find_window(window);
    if (!w) return;
    if (state.screen.open && !state.screen.full_screen && state.screen.window_number == window)
        close_screen();
    SDL_DestroyWindow(w->sdl);
    state.windows.erase(window);
    drop_window_events(window);
    if (state.last_event_window == window) state.last_event_window = -1;
}

namespace {

// The pointer relative to the client area now, or false when it is outside or not visible.
bool pointer_in_client(int window, int& x, int& y) {
    WindowRecord* w = find_window(window);
    if (!w) return false;
    Uint32 f = SDL_GetWindowFlags(w->sdl);
    if (!(f & SDL_WINDOW_SHOWN) || (f & SDL_WINDOW_MINIMIZED)) return false;
    // SDL's global pointer query is refreshed only on some events, so the position comes from
    // the pointer events of the window under it, taken in just now.
    pump_events();
    if (SDL_GetMouseFocus() != w->sdl) return false;
    int width = 0, height = 0;
    SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(w->sdl, &width, &height);
    return x >= 0 && y >= 0 && x < width && y < height;
}

} // namespace

// Pointer x in the client area, -1 when outside on either axis.
int window_mouse_x(int window) {
    int x = 0, y = 0;
    return pointer_in_client(window, x, y) ? x : -1;
}

// Pointer y in the client area, -1 when outside on either axis.
int window_mouse_y(int window) {
    int x = 0, y = 0;
    return pointer_in_client(window, x, y) ? y : -1;
}
