// The polled keyboard: a table of set-1 key states taken from the keys the event pump saw, and
// the release rule of key_released (a key counts once, after an earlier query saw it down).
#include "platform/input/input.h"
#include "platform/input/scan_codes.h"
#include "platform/screen/screen_internal.h"

namespace {

constexpr int key_count = 256;
// key_released(-1) tests the codes below this one.
constexpr int any_key_limit = 255;

// Lives from init_keyboard to release_keyboard.
struct KeyboardState {
    bool ready = false;
    bool last_examined = false; // the last examine_keyboard succeeded
    bool down[key_count] = {};
    bool was_down[key_count] = {};
    int presses[key_count] = {};
    int repeats[key_count] = {};
    int shifted[key_count] = {};
    KeyPress ordered[max_ordered_presses]; // set-1 codes, keys without one left out
    int ordered_count = 0;
} keyboard;

// Moves the presses the event pump counted into the set-1 table of this examination.
void take_presses(RawInput& input, bool keep) {
    std::fill(std::begin(keyboard.presses), std::end(keyboard.presses), 0);
    std::fill(std::begin(keyboard.repeats), std::end(keyboard.repeats), 0);
    std::fill(std::begin(keyboard.shifted), std::end(keyboard.shifted), 0);
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        if (keep && (input.presses[sc] || input.repeats[sc])) {
            const int code = scan_code_from_sdl(sc);
            keyboard.presses[code] += input.presses[sc];
            keyboard.repeats[code] += input.repeats[sc];
            keyboard.shifted[code] += input.shifted_presses[sc];
        }
        input.presses[sc] = input.repeats[sc] = input.shifted_presses[sc] = 0;
    }
    keyboard.presses[0] = keyboard.repeats[0] = keyboard.shifted[0] = 0;
    keyboard.ordered_count = 0;
    for (int i = 0; keep && i < input.ordered_count; ++i) {
        const int code = scan_code_from_sdl(input.ordered[i].scan_code);
        if (code) keyboard.ordered[keyboard.ordered_count++] = {code, input.ordered[i].shifted};
    }
    input.ordered_count = 0;
}

int release_step(int code) {
    if (keyboard.down[code]) {
        keyboard.was_down[code] = true;
        return 0;
    }
    if (keyboard.was_down[code]) {
        keyboard.was_down[code] = false;
        return 1;
    }
    return 0;
}

} // namespace

// Needs the screen service, whose event pump delivers the keys.
int init_keyboard() {
    if (!screen_state().ready) return 0;
    keyboard = KeyboardState{};
    keyboard.ready = true;
    return 1;
}

void release_keyboard() {
    keyboard = KeyboardState{};
}

// Reads all keys once; fails while no window of the program has the focus.
int examine_keyboard() {
    if (!keyboard.ready || !screen_state().ready) return 0;
    pump_events();
    std::fill(std::begin(keyboard.down), std::end(keyboard.down), false);
    RawInput& input = screen_state().input;
    take_presses(input, program_has_focus());
    if (!program_has_focus()) {
        keyboard.last_examined = false;
        return 0;
    }
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (input.keys[sc]) keyboard.down[scan_code_from_sdl(sc)] = true;
    keyboard.down[0] = false; // keys without a set-1 code
    keyboard.last_examined = true;
    return 1;
}

int key_pushed(int scan_code) {
    if (!keyboard.last_examined || scan_code < 0 || scan_code >= key_count) return 0;
    return keyboard.down[scan_code] ? 1 : 0;
}

// 1 exactly once after a key seen down by an earlier query was let go; -1 tests codes 0..254.
int key_released(int scan_code) {
    if (!keyboard.ready || !keyboard.last_examined) return 0;
    if (scan_code == -1) {
        int any = 0;
        for (int code = 0; code < any_key_limit; ++code) any |= release_step(code);
        return any;
    }
    if (scan_code < 0 || scan_code >= key_count) return 0;
    return release_step(scan_code);
}

int key_presses(int scan_code, int with_repeats, int shifted_only) {
    if (!keyboard.last_examined || scan_code < 0 || scan_code >= key_count) return 0;
    if (shifted_only) return keyboard.shifted[scan_code];
    return keyboard.presses[scan_code] + (with_repeats ? keyboard.repeats[scan_code] : 0);
}

int key_press_in_order(int index, int* shifted) {
    if (!keyboard.last_examined || index < 0 || index >= keyboard.ordered_count) return 0;
    if (shifted) *shifted = keyboard.ordered[index].shifted ? 1 : 0;
    return keyboard.ordered[index].scan_code;
}
