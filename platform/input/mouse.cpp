// The polled mouse: a position moved by the device's relative motion and clamped to the screen,
// and the button states, as of the last examine_mouse. Full screen takes the mouse exclusively
// while the screen is active and lets it go when it is not.
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"

#include <algorithm>

namespace {

// Lives from init_mouse to release_mouse.
struct MouseState {
    bool ready = false;
    int x = 0, y = 0;
    bool buttons[4] = {};
    uint64_t screen_serial = 0; // the screen opening the position belongs to
} mouse;

// A screen opened since the last look puts the position back at 0, 0.
void follow_screen() {
    uint64_t serial = screen_state().screen.serial;
    if (mouse.screen_serial == serial) return;
    mouse.screen_serial = serial;
    mouse.x = mouse.y = 0;
    screen_state().input.motion_x = screen_state().input.motion_y = 0;
}

void let_go() {
    if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
}

} // namespace

// Needs the screen service, whose event pump delivers motion and buttons.
int init_mouse() {
    if (!screen_state().ready) return 0;
    mouse = MouseState{};
    mouse.ready = true;
    mouse.screen_serial = screen_state().screen.serial;
    return 1;
}

void release_mouse() {
    if (mouse.ready && screen_state().ready) let_go();
    mouse = MouseState{};
}

// Adds the motion since the last call, clamps to the screen and records the buttons.
int examine_mouse() {
    if (!mouse.ready || !screen_state().ready) return 0;
    pump_events();
    follow_screen();
    RawInput& input = screen_state().input;
    if (!is_screen_active()) {
        let_go();
        // Motion while the game is in the background does not move its pointer.
        input.motion_x = input.motion_y = 0;
        return 0;
    }
    if (screen_state().screen.full_screen && !SDL_GetRelativeMouseMode())
        SDL_SetRelativeMouseMode(SDL_TRUE);
    long long x = mouse.x + input.motion_x;
    long long y = mouse.y + input.motion_y;
    input.motion_x = input.motion_y = 0;
    mouse.x = static_cast<int>(std::clamp<long long>(x, 0, std::max(open_screen_width() - 1, 0)));
    mouse.y = static_cast<int>(std::clamp<long long>(y, 0, std::max(open_screen_height() - 1, 0)));
    std::copy(std::begin(input.buttons), std::end(input.buttons), std::begin(mouse.buttons));
    return 1;
}

int mouse_x() {
    follow_screen();
    return mouse.x;
}

int mouse_y() {
    follow_screen();
    return mouse.y;
}

int mouse_button(int button) {
    if (button < 1 || button > 3) return 0;
    return mouse.buttons[button] ? 1 : 0;
}
