// Polled keyboard and mouse.
//
// The keyboard is read as a table of PC set-1 scan codes (the DirectInput numbering) once per
// frame by examine_keyboard; key_released reports each key once, in the first query after it
// was let go. The polled mouse moves by the device's relative motion and is clamped to the open
// screen; the game uses it in full screen only. Both are fed by the screen service's event pump.
#pragma once

// PC set-1 scan codes of the main block.
inline constexpr int key_escape = 1;
inline constexpr int key_1 = 2;
inline constexpr int key_2 = 3;
inline constexpr int key_3 = 4;
inline constexpr int key_4 = 5;
inline constexpr int key_5 = 6;
inline constexpr int key_6 = 7;
inline constexpr int key_7 = 8;
inline constexpr int key_8 = 9;
inline constexpr int key_9 = 10;
inline constexpr int key_0 = 11;
inline constexpr int key_minus = 12;
inline constexpr int key_equals = 13;
inline constexpr int key_back = 14;
inline constexpr int key_tab = 15;
inline constexpr int key_q = 16;
inline constexpr int key_w = 17;
inline constexpr int key_e = 18;
inline constexpr int key_r = 19;
inline constexpr int key_letter_t = 20; // key_t is taken by a system type
inline constexpr int key_y = 21;
inline constexpr int key_u = 22;
inline constexpr int key_i = 23;
inline constexpr int key_o = 24;
inline constexpr int key_p = 25;
inline constexpr int key_left_bracket = 26;
inline constexpr int key_right_bracket = 27;
inline constexpr int key_return = 28;
inline constexpr int key_left_control = 29;
inline constexpr int key_a = 30;
inline constexpr int key_s = 31;
inline constexpr int key_d = 32;
inline constexpr int key_f = 33;
inline constexpr int key_g = 34;
inline constexpr int key_h = 35;
inline constexpr int key_j = 36;
inline constexpr int key_k = 37;
inline constexpr int key_l = 38;
inline constexpr int key_semicolon = 39;
inline constexpr int key_apostrophe = 40;
inline constexpr int key_grave = 41;
inline constexpr int key_left_shift = 42;
inline constexpr int key_backslash = 43;
inline constexpr int key_z = 44;
inline constexpr int key_x = 45;
inline constexpr int key_c = 46;
inline constexpr int key_v = 47;
inline constexpr int key_b = 48;
inline constexpr int key_n = 49;
inline constexpr int key_m = 50;
inline constexpr int key_comma = 51;
inline constexpr int key_period = 52;
inline constexpr int key_slash = 53;
inline constexpr int key_right_shift = 54;
inline constexpr int key_pad_multiply = 55;
inline constexpr int key_left_alt = 56;
inline constexpr int key_space = 57;
inline constexpr int key_capital = 58;
inline constexpr int key_oem_102 = 86; // the extra key beside left shift on ISO keyboards

// Function keys.
inline constexpr int key_f1 = 59;
inline constexpr int key_f2 = 60;
inline constexpr int key_f3 = 61;
inline constexpr int key_f4 = 62;
inline constexpr int key_f5 = 63;
inline constexpr int key_f6 = 64;
inline constexpr int key_f7 = 65;
inline constexpr int key_f8 = 66;
inline constexpr int key_f9 = 67;
inline constexpr int key_f10 = 68;
inline constexpr int key_f11 = 87;
inline constexpr int key_f12 = 88;

// Keypad (codes above 127 are the extended keys, 0xE0 prefix plus 128).
inline constexpr int key_num_lock = 69;
inline constexpr int key_scroll_lock = 70;
inline constexpr int key_pad_7 = 71;
inline constexpr int key_pad_8 = 72;
inline constexpr int key_pad_9 = 73;
inline constexpr int key_pad_minus = 74;
inline constexpr int key_pad_4 = 75;
inline constexpr int key_pad_5 = 76;
inline constexpr int key_pad_6 = 77;
inline constexpr int key_pad_plus = 78;
inline constexpr int key_pad_1 = 79;
inline constexpr int key_pad_2 = 80;
inline constexpr int key_pad_3 = 81;
inline constexpr int key_pad_0 = 82;
inline constexpr int key_pad_period = 83;
inline constexpr int key_pad_enter = 156;
inline constexpr int key_right_control = 157;
inline constexpr int key_pad_divide = 181;
inline constexpr int key_print_screen = 183;
inline constexpr int key_right_alt = 184;
inline constexpr int key_pause = 197;

// Cursor block and the keys around it.
inline constexpr int key_home = 199;
inline constexpr int key_up = 200;
inline constexpr int key_page_up = 201;
inline constexpr int key_left = 203;
inline constexpr int key_right = 205;
inline constexpr int key_end = 207;
inline constexpr int key_down = 208;
inline constexpr int key_page_down = 209;
inline constexpr int key_insert = 210;
inline constexpr int key_delete = 211;
inline constexpr int key_left_windows = 219;
inline constexpr int key_right_windows = 220;
inline constexpr int key_apps = 221;

// Mouse buttons of mouse_button.
inline constexpr int mouse_left = 1;
inline constexpr int mouse_right = 2;
inline constexpr int mouse_middle = 3;

// --- Keyboard --------------------------------------------------------------------------------

int init_keyboard();           // non-zero when the keyboard can be polled; 0 before init_sprites
void release_keyboard();       // stops polling the keyboard
int examine_keyboard();        // 1 after reading all keys; 0 while the screen's window lacks focus
int key_pushed(int scan_code); // 1 while the key was down at the last examination, else 0
int key_released(int scan_code); // 1 once after the key was let go; -1 tests codes 0..254
// A key counts only when an earlier query of that code (or of -1) saw it down.

// Key presses since the last examination, also those let go before it. with_repeats adds the
// presses that the desktop's key repeat makes while the key is held; shifted_only counts only
// presses made while Shift was held. 0 for a bad code or while the window lacks focus.
int key_presses(int scan_code, int with_repeats, int shifted_only = 0);
// The code of the index-th press of the last examination in the order the keys came, repeats
// included, so that keys typed within one frame keep their order; *shifted, when given, is 1 for
// a press made while Shift was held. 0 past the last (the first 64 are kept), for a bad index or
// while the window lacks focus.
int key_press_in_order(int index, int* shifted = nullptr);

// --- Mouse -----------------------------------------------------------------------------------

int init_mouse();     // non-zero when the mouse can be polled; 0 before init_sprites
void release_mouse(); // stops polling and gives the pointer back
int examine_mouse();  // 1 after moving and clamping to the screen; 0 and released if inactive
int mouse_x();        // x kept by the last examination, 0..screen width - 1
int mouse_y();        // y kept by the last examination, 0..screen height - 1
int mouse_button(int button); // 1 while button 1, 2 or 3 was held at the last examination

// --- Game controller -------------------------------------------------------------------------
// One controller of SDL's game-controller database at a time, opened when plugged in (before
// or during play); its d-pad and left stick are read as four directions that repeat while held.

// What gamepad_presses counts.
inline constexpr int gamepad_up = 0;
inline constexpr int gamepad_down = 1;
inline constexpr int gamepad_left = 2;
inline constexpr int gamepad_right = 3;
inline constexpr int gamepad_accept = 4; // the south face button (A)
inline constexpr int gamepad_back = 5;   // the east face button (B)
inline constexpr int gamepad_start = 6;
inline constexpr int gamepad_button_count = 7;

int init_gamepad();     // non-zero when controllers can be read (none need be plugged in); 0 before
                        // init_sprites
void release_gamepad(); // closes the controller and stops reading controllers
int examine_gamepad();  // 1 after reading the open controller; 0 when none is open
int gamepad_connected();         // 1 while a controller is open, else 0
int gamepad_presses(int button); // presses of the last examination, a held direction's repeats
                                 // included; 0 for a bad button
int gamepad_direction_held();    // 1 while a direction is held, whose repeats need frames; else 0
int gamepad_lost();              // controllers unplugged since the last call (each counted once)
