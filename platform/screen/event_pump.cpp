// The one event pump of the platform layer. Every SDL event passes through here: window events
// become queued window-event codes, key and mouse events update the tables that the keyboard
// and mouse services read. poll_window_event, flip_buffers and the input services all pump, so
// no event is lost whichever of them runs first.
#include "platform/screen/screen.h"
#include "platform/screen/compositor.h"
#include "platform/screen/renderer_frame.h"
#include "platform/screen/screen_internal.h"

#include <algorithm>

namespace {

// Enough for many frames of events; the oldest are dropped beyond it when nobody polls.
constexpr size_t max_queued_events = 1024;

void queue_event(int code, int window) {
    auto& events = screen_state().events;
    if (!events.empty() && events.back().code == code && events.back().window == window) return;
    if (events.size() >= max_queued_events) events.pop_front();
    events.push_back({code, window});
}

// A newer resize replaces a pending one of the same window.
void queue_resized(int window) {
    auto& events = screen_state().events;
    std::erase_if(events, [&](const WindowEvent& e) {
        return e.code == window_resized && e.window == window;
    });
    queue_event(window_resized, window);
}

void handle_full_screen_window_event(const SDL_WindowEvent& e) {
    ScreenRecord& screen = screen_state().screen;
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        screen.focused = true;
        screen.shown = true;
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        screen.focused = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        screen.shown = false;
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        screen.shown = true;
        break;
    default:
        break;
    }
}

// Events after which the window may no longer show what the compositor last put there.
bool window_content_lost(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        return true;
    default:
        return false;
    }
}

void handle_window_event(const SDL_WindowEvent& e) {
    ScreenRecord& screen = screen_state().screen;
    if (screen.open && SDL_GetWindowID(screen.window) == e.windowID && window_content_lost(e)) {
        if (screen.renderer)
            forget_renderer_frame(screen);
        else
            forget_shown_frame(screen);
    }
    if (screen.open && screen.full_screen && SDL_GetWindowID(screen.window) == e.windowID) {
        handle_full_screen_window_event(e);
        return;
    }
    int number = window_number_from_id(e.windowID);
    WindowRecord* w = find_window(number);
    if (!w) return;
    switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        queue_event(window_repaint, number);
        break;
    case SDL_WINDOWEVENT_MOVED:
        queue_event(window_moved, number);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // Minimizing may report a size change on some systems; a minimize is reported alone.
        if (!w->minimized && (e.data1 != w->client_width || e.data2 != w->client_height)) {
            w->client_width = e.data1;
            w->client_height = e.data2;
            queue_resized(number);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        w->minimized = true;
        queue_event(window_minimized, number);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        queue_event(window_maximized, number);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        w->minimized = false;
        queue_event(window_restored, number);
        SDL_GetWindowSize(w->sdl, &w->client_width, &w->client_height);
        queue_resized(number);
        break;
    case SDL_WINDOWEVENT_ENTER:
        if (w->pointer) apply_pointer(w->pointer);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        w->focused = true;
        queue_event(window_activated, number);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        w->focused = false;
        queue_event(window_deactivated, number);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        queue_event(close_requested, number);
        break;
    default:
        break;
    }
}

// SDL numbers the buttons left 1, middle 2, right 3; the mouse service left 1, right 2, middle 3.
int button_number(uint8_t sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 3;
    default:
        return 0;
    }
}

void handle_button(const SDL_MouseButtonEvent& e) {
    RawInput& input = screen_state().input;
    int button = button_number(e.button);
    if (button) input.buttons[button] = e.state == SDL_PRESSED;

    int number = window_number_from_id(e.windowID);
    WindowRecord* w = find_window(number);
    if (!w) return;
    if (e.state == SDL_PRESSED) {
        if (button == 1 && e.clicks == 2) queue_event(left_double_click, number);
        return;
    }
    // A release counts only over the client area; with the mouse captured during a drag SDL
    // reports releases outside it too.
    int width = 0, height = 0;
    SDL_GetWindowSize(w->sdl, &width, &height);
    if (e.x < 0 || e.y < 0 || e.x >= width || e.y >= height) return;
    if (button == 1) queue_event(left_click, number);
    if (button == 2) queue_event(right_click, number);
}

void handle_pad_event(const SDL_Event& e) {
    PadInput& pad = screen_state().input.pad;
    if (!pad.wanted) return;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open_first_pad();
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (e.cdevice.which != pad.id) break;
        close_pad();
        ++pad.lost;
        open_first_pad();
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which != pad.id || e.cbutton.button >= SDL_CONTROLLER_BUTTON_MAX) break;
        pad.buttons[e.cbutton.button] = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (e.type == SDL_CONTROLLERBUTTONDOWN) ++pad.presses[e.cbutton.button];
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which != pad.id) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad.stick_x = e.caxis.value;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad.stick_y = e.caxis.value;
        break;
    default:
        break;
    }
}

void handle_event(const SDL_Event& e) {
    RawInput& input = screen_state().input;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        handle_window_event(e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (e.key.keysym.scancode >= 0 && e.key.keysym.scancode < SDL_NUM_SCANCODES) {
            const int sc = e.key.keysym.scancode;
            input.keys[sc] = e.type == SDL_KEYDOWN;
            if (e.type == SDL_KEYDOWN) {
                if (e.key.repeat)
                    ++input.repeats[sc];
                else
                    ++input.presses[sc];
                const bool shifted = (e.key.keysym.mod & KMOD_SHIFT) != 0;
                if (shifted) ++input.shifted_presses[sc];
                if (input.ordered_count < max_ordered_presses)
                    input.ordered[input.ordered_count++] = {sc, shifted};
            }
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        handle_pad_event(e);
        break;
    case SDL_MOUSEMOTION:
        input.motion_x += e.motion.xrel;
        input.motion_y += e.motion.yrel;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handle_button(e.button);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The renderer lost what it drew: the next frame is drawn and presented in full.
        if (screen_state().screen.renderer) forget_renderer_frame(screen_state().screen);
        break;
    default:
        break;
    }
}

} // namespace

void pump_events() {
    if (!screen_state().ready) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle_event(e);
}

bool open_first_pad() {
    PadInput& pad = screen_state().input.pad;
    if (pad.controller) return true;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (!SDL_IsGameController(index)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(index);
        if (!controller) continue;
        pad.controller = controller;
        pad.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        return true;
    }
    return false;
}

void close_pad() {
    PadInput& pad = screen_state().input.pad;
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    const bool wanted = pad.wanted;
    const int lost = pad.lost;
    pad = PadInput{};
    pad.wanted = wanted;
    pad.lost = lost;
}

void drop_window_events(int window) {
    std::erase_if(screen_state().events, [&](const WindowEvent& e) { return e.window == window; });
}

bool program_has_focus() {
    ScreenState& s = screen_state();
    if (s.screen.open && s.screen.full_screen && s.screen.focused) return true;
    return std::any_of(s.windows.begin(), s.windows.end(),
                       [](const auto& w) { return w && w->focused; });
}

// Returns the next queued window event, pumping first; never waits.
int poll_window_event() {
    ScreenState& s = screen_state();
    pump_events();
    if (s.events.empty()) {
        s.last_event_window = -1;
        return 0;
    }
    WindowEvent e = s.events.front();
    s.events.pop_front();
    s.last_event_window = e.window;
    return e.code;
}

// Sleeps in SDL's own wait (on X11 a poll on the display connection) instead of pumping on a
// timer, so a still screen costs no wake-ups. A full-screen display reads no window events, so
// whatever other windows left queued does not count there.
int wait_for_event(int milliseconds) {
    ScreenState& s = screen_state();
    if (!s.ready) return 0;
    if (!s.events.empty() && !(s.screen.open && s.screen.full_screen)) return 1;
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, std::max(milliseconds, 0))) return 0;
    handle_event(e);
    return 1;
}

// An event of no meaning of its own, which any wait takes in and the pump passes over. SDL's
// queue is safe from any thread and a push wakes a thread asleep in SDL's wait.
void wake_event_wait() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

// The window of the event last returned by poll_window_event.
int event_window() {
    return screen_state().last_event_window;
}
