// SDL scancodes name physical key positions, as set-1 scan codes do, so the table below maps
// position to position whatever the keyboard layout. Extended keys (0xE0 prefix) are 128 + code.
#include "platform/input/scan_codes.h"
#include "platform/input/input.h"

#include <SDL.h>

#include <array>

namespace {

// One row of the translation: an SDL scancode and the set-1 code it becomes. The code is stored
// into a byte table, so it must lie in 0 to 255.
struct KeyPair {
    // Used directly as an index into the table below, so it must be below SDL_NUM_SCANCODES.
    SDL_Scancode sdl;
    // The value 0 is kept for "no key", because unmapped table entries are also 0. A pair with
    // code 0 would look the same as a key with no translation.
    int code;
};

// The order of rows only matters when the same SDL scancode appears twice, since the later row
// overwrites the earlier one when the table is built. Two scancodes may share one code, as
// SDL_SCANCODE_BACKSLASH and SDL_SCANCODE_NONUSHASH both do, so the mapping cannot be reversed
// uniquely.
constexpr KeyPair key_pairs[] = {
    {SDL_SCANCODE_ESCAPE, key_escape},
    {SDL_SCANCODE_1, key_1},
    {SDL_SCANCODE_2, key_2},
    {SDL_SCANCODE_3, key_3},
    {SDL_SCANCODE_4, key_4},
    {SDL_SCANCODE_5, key_5},
    {SDL_SCANCODE_6, key_6},
    {SDL_SCANCODE_7, key_7},
    {SDL_SCANCODE_8, key_8},
    {SDL_SCANCODE_9, key_9},
    {SDL_SCANCODE_0, key_0},
    {SDL_SCANCODE_MINUS, key_minus},
    {SDL_SCANCODE_EQUALS, key_equals},
    {SDL_SCANCODE_BACKSPACE, key_back},
    {SDL_SCANCODE_TAB, key_tab},
    {SDL_SCANCODE_Q, key_q},
    {SDL_SCANCODE_W, key_w},
    {SDL_SCANCODE_E, key_e},
    {SDL_SCANCODE_R, key_r},
    {SDL_SCANCODE_T, key_letter_t},
    {SDL_SCANCODE_Y, key_y},
    {SDL_SCANCODE_U, key_u},
    {SDL_SCANCODE_I, key_i},
    {SDL_SCANCODE_O, key_o},
    {SDL_SCANCODE_P, key_p},
    {SDL_SCANCODE_LEFTBRACKET, key_left_bracket},
    {SDL_SCANCODE_RIGHTBRACKET, key_right_bracket},
    {SDL_SCANCODE_RETURN, key_return},
    {SDL_SCANCODE_LCTRL, key_left_control},
    {SDL_SCANCODE_A, key_a},
    {SDL_SCANCODE_S, key_s},
    {SDL_SCANCODE_D, key_d},
    {SDL_SCANCODE_F, key_f},
    {SDL_SCANCODE_G, key_g},
    {SDL_SCANCODE_H, key_h},
    {SDL_SCANCODE_J, key_j},
    {SDL_SCANCODE_K, key_k},
    {SDL_SCANCODE_L, key_l},
    {SDL_SCANCODE_SEMICOLON, key_semicolon},
    {SDL_SCANCODE_APOSTROPHE, key_apostrophe},
    {SDL_SCANCODE_GRAVE, key_grave},
    {SDL_SCANCODE_LSHIFT, key_left_shift},
    {SDL_SCANCODE_BACKSLASH, key_backslash},
    {SDL_SCANCODE_NONUSHASH, key_backslash},
    {SDL_SCANCODE_Z, key_z},
    {SDL_SCANCODE_X, key_x},
    {SDL_SCANCODE_C, key_c},
    {SDL_SCANCODE_V, key_v},
    {SDL_SCANCODE_B, key_b},
    {SDL_SCANCODE_N, key_n},
    {SDL_SCANCODE_M, key_m},
    {SDL_SCANCODE_COMMA, key_comma},
    {SDL_SCANCODE_PERIOD, key_period},
    {SDL_SCANCODE_SLASH, key_slash},
    {SDL_SCANCODE_RSHIFT, key_right_shift},
    {SDL_SCANCODE_KP_MULTIPLY, key_pad_multiply},
    {SDL_SCANCODE_LALT, key_left_alt},
    {SDL_SCANCODE_SPACE, key_space},
    {SDL_SCANCODE_CAPSLOCK, key_capital},
    {SDL_SCANCODE_NONUSBACKSLASH, key_oem_102},
    {SDL_SCANCODE_F1, key_f1},
    {SDL_SCANCODE_F2, key_f2},
    {SDL_SCANCODE_F3, key_f3},
    {SDL_SCANCODE_F4, key_f4},
    {SDL_SCANCODE_F5, key_f5},
    {SDL_SCANCODE_F6, key_f6},
    {SDL_SCANCODE_F7, key_f7},
    {SDL_SCANCODE_F8, key_f8},
    {SDL_SCANCODE_F9, key_f9},
    {SDL_SCANCODE_F10, key_f10},
    {SDL_SCANCODE_F11, key_f11},
    {SDL_SCANCODE_F12, key_f12},
    {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},
    {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_NUMLOCKCLEAR, key_num_lock},
    {SDL_SCANCODE_SCROLLLOCK, key_scroll_lock},
    {SDL_SCANCODE_KP_7, key_pad_7},
    {SDL_SCANCODE_KP_8, key_pad_8},
    {SDL_SCANCODE_KP_9, key_pad_9},
    {SDL_SCANCODE_KP_MINUS, key_pad_minus},
    {SDL_SCANCODE_KP_4, key_pad_4},
    {SDL_SCANCODE_KP_5, key_pad_5},
    {SDL_SCANCODE_KP_6, key_pad_6},
    {SDL_SCANCODE_KP_PLUS, key_pad_plus},
    {SDL_SCANCODE_KP_1, key_pad_1},
    {SDL_SCANCODE_KP_2, key_pad_2},
    {SDL_SCANCODE_KP_3, key_pad_3},
    {SDL_SCANCODE_KP_0, key_pad_0},
    {SDL_SCANCODE_KP_PERIOD, key_pad_period},
    {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL3, 125},
    {SDL_SCANCODE_KP_ENTER, key_pad_enter},
    {SDL_SCANCODE_RCTRL, key_right_control},
    {SDL_SCANCODE_AUDIOMUTE, 160},
    {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},
    {SDL_SCANCODE_AUDIOPREV, 144},
    {SDL_SCANCODE_AUDIONEXT, 153},
    {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},
    {SDL_SCANCODE_KP_DIVIDE, key_pad_divide},
    {SDL_SCANCODE_PRINTSCREEN, key_print_screen},
    {SDL_SCANCODE_RALT, key_right_alt},
    {SDL_SCANCODE_PAUSE, key_pause},
    {SDL_SCANCODE_HOME, key_home},
    {SDL_SCANCODE_UP, key_up},
    {SDL_SCANCODE_PAGEUP, key_page_up},
    {SDL_SCANCODE_LEFT, key_left},
    {SDL_SCANCODE_RIGHT, key_right},
    {SDL_SCANCODE_END, key_end},
    {SDL_SCANCODE_DOWN, key_down},
    {SDL_SCANCODE_PAGEDOWN, key_page_down},
    {SDL_SCANCODE_INSERT, key_insert},
    {SDL_SCANCODE_DELETE, key_delete},
    {SDL_SCANCODE_LGUI, key_left_windows},
    {SDL_SCANCODE_RGUI, key_right_windows},
    {SDL_SCANCODE_APPLICATION, key_apps},
    {SDL_SCANCODE_POWER, 222},
    {SDL_SCANCODE_SLEEP, 223},
};

// Indexed by SDL scancode, built once from the pairs above.
const std::array<unsigned char, SDL_NUM_SCANCODES>& scan_code_table() {
    // The function-local static is built on the first call only, and C++ makes that first
    // initialization thread-safe. The immediately invoked lambda lets the finished table stay
    // const.
    static const auto table = [] {
        // Value-initialization zeroes every slot, so each scancode absent from key_pairs
        // translates to 0.
        std::array<unsigned char, SDL_NUM_SCANCODES> t{};
        // Each pair writes its code at the slot of its scancode. For example, the row
        // {SDL_SCANCODE_POWER, 222} sets t[SDL_SCANCODE_POWER] = 222, which fits in the byte. A
        // code above 255 would be cut down by the cast.
        for (const KeyPair& p : key_pairs) t[p.sdl] = static_cast<unsigned char>(p.code);
        return t;
    }();
    // This returns a reference to the static, which lives until the program ends, so callers may
    // keep it.
    return table;
}

} // namespace

// Translation is one bounds check and one array read, with no search through key_pairs after the
// first call.
int scan_code_from_sdl(int sdl_scancode) {
    // An out-of-range value, negative or too large, gives the same 0 as a key with no set-1 code,
    // so a caller cannot tell the two apart.
    if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return 0;
    // The byte is promoted to an int in the range 0 to 255.
    return scan_code_table()[sdl_scancode];
}
