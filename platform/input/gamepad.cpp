// The game controller: SDL's game-controller API behind four directions and three buttons.
// The event pump opens a controller when one is plugged in and records its buttons and left
// stick; each examination turns them into presses. A direction (d-pad or stick beyond its dead
// zone) counts once when it is taken and then repeats while it is held, like a held key.
#include "platform/input/input.h"
#include "platform/screen/screen_internal.h"

#include <algorithm>

namespace {

// The stick counts beyond the dead zone and is let go below the lower mark, so a stick
// resting near the edge does not flicker.
constexpr int stick_take = 16000;
constexpr int stick_let_go = 12000;
constexpr uint32_t repeat_delay_ms = 400;
constexpr uint32_t repeat_interval_ms = 110;

struct Direction {
    bool held = false;
    bool stick_held = false;
    uint32_t next_repeat = 0;
};

// Lives from init_gamepad to release_gamepad.
struct GamepadState {
    bool ready = false;
    Direction directions[4];
    int presses[gamepad_button_count] = {};
} gamepad;

constexpr SDL_GameControllerButton dpad_buttons[4] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT};

// Whether the stick points in a direction, with the hysteresis of its dead zone.
bool stick_points(const PadInput& pad, int direction, bool was_held) {
    const int mark = was_held ? stick_let_go : stick_take;
    switch (direction) {
    case gamepad_up:
        return pad.stick_y < -mark;
    case gamepad_down:
        return pad.stick_y > mark;
    case gamepad_left:
        return pad.stick_x < -mark;
    default:
        return pad.stick_x > mark;
    }
}

void read_direction(PadInput& pad, int direction, uint32_t now) {
    Direction& d = gamepad.directions[direction];
    const SDL_GameControllerButton button = dpad_buttons[direction];
    d.stick_held = stick_points(pad, direction, d.stick_held);
    const bool held = pad.buttons[button] || d.stick_held;
    // A d-pad tap between two examinations still counts.
    int presses = pad.presses[button];
    if (held && !d.held && presses == 0) presses = 1;
    if (held && d.held && presses == 0 && static_cast<int32_t>(now - d.next_repeat) >= 0) {
        presses = 1;
        d.next_repeat = now + repeat_interval_ms;
    } else if (presses > 0) {
        d.next_repeat = now + repeat_delay_ms;
    }
    d.held = held;
    gamepad.presses[direction] = presses;
}

} // namespace

// Needs the screen service, whose event pump reads the controllers.
int init_gamepad() {
    ScreenState& s = screen_state();
    if (!s.ready) return 0;
    if (!s.input.pad.wanted) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 0;
        s.input.pad.wanted = true;
    }
    gamepad = GamepadState{};
    gamepad.ready = true;
    open_first_pad();
    return 1;
}

void release_gamepad() {
    ScreenState& s = screen_state();
    if (gamepad.ready && s.input.pad.wanted) {
        close_pad();
        s.input.pad.wanted = false;
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    gamepad = GamepadState{};
}

// Reads the presses since the last examination; a controller unplugged meanwhile has none.
int examine_gamepad() {
    if (!gamepad.ready || !screen_state().ready) return 0;
    pump_events();
    PadInput& pad = screen_state().input.pad;
    std::fill(std::begin(gamepad.presses), std::end(gamepad.presses), 0);
    if (!pad.controller) {
        for (Direction& d : gamepad.directions) d = Direction{};
        return 0;
    }
    const uint32_t now = SDL_GetTicks();
    for (int direction = gamepad_up; direction <= gamepad_right; ++direction)
        read_direction(pad, direction, now);
    gamepad.presses[gamepad_accept] = pad.presses[SDL_CONTROLLER_BUTTON_A];
    gamepad.presses[gamepad_back] = pad.presses[SDL_CONTROLLER_BUTTON_B];
    gamepad.presses[gamepad_start] = pad.presses[SDL_CONTROLLER_BUTTON_START];
    std::fill(std::begin(pad.presses), std::end(pad.presses), 0);
    return 1;
}

int gamepad_connected() {
    return gamepad.ready && screen_state().input.pad.controller ? 1 : 0;
}

int gamepad_presses(int button) {
    if (!gamepad.ready || button < 0 || button >= gamepad_button_count) return 0;
    return gamepad.presses[button];
}

int gamepad_direction_held() {
    if (!gamepad.ready) return 0;
    for (const Direction& d : gamepad.directions)
        if (d.held) return 1;
    return 0;
}

int gamepad_lost() {
    PadInput& pad = screen_state().input.pad;
    const int lost = pad.lost;
    pad.lost = 0;
    return lost;
}
