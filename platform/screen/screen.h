// Screen, monitors, windows, window events, pointer shapes and message boxes.
//
// The game draws into one screen at a time: either a full-screen display or a drawing surface
// inside a top-level window. Windows are numbered objects (the caller picks the number, -1 asks
// for a new one); an operation on a number that holds no window does nothing and returns 0.
// Sprites live on the screen and are declared in sprites.h. Built on SDL2.
#pragma once

#include <cstdint>
#include <string>

// Window flags of open_window; values combine by addition.
inline constexpr uint32_t window_flag_centre_screen = 1;        // centre on the primary monitor
inline constexpr uint32_t window_flag_centre_window = 2;        // centre on the active window
inline constexpr uint32_t window_flag_hidden = 268435456;       // created hidden
inline constexpr uint32_t window_flag_title_bar = 12582912;     // title bar with the title
inline constexpr uint32_t window_flag_system_menu = 524288;     // close button
inline constexpr uint32_t window_flag_minimize_button = 131072; // minimize button
inline constexpr uint32_t window_flag_maximize_button = 65536;  // maximize button
inline constexpr uint32_t window_flag_size_border = 262144;     // sizeable border
inline constexpr uint32_t window_flag_borderless = 2147483648u; // pop-up: no border, no title
inline constexpr uint32_t window_flag_maximized = 16777216;     // start maximized
inline constexpr uint32_t window_flag_minimized = 536870912;    // start minimized

// The game's two flag combinations.
inline constexpr uint32_t window_flags_windowed = 281673729;     // hidden, titled, close, minimize
inline constexpr uint32_t window_flags_borderless = 2415919105u; // hidden, pop-up, centred

// States of set_window_state.
inline constexpr uint32_t window_state_normal = 0;
inline constexpr uint32_t window_state_maximized = 16777216;
inline constexpr uint32_t window_state_minimized = 536870912;

// Event codes returned by poll_window_event.
inline constexpr int window_activated = 13104;
inline constexpr int window_minimized = 13107;
inline constexpr int window_maximized = 13108;
inline constexpr int window_restored = 13109;
inline constexpr int right_click = 13111;
inline constexpr int left_click = 13112;
inline constexpr int left_double_click = 13113;
inline constexpr int window_deactivated = 13114;
inline constexpr int window_repaint = 13115;
inline constexpr int close_requested = 13116;
inline constexpr int window_moved = 13117;
inline constexpr int window_resized = 13118;

// Flip mode that waits for the display's vertical blank (any non-zero value does).
inline constexpr int flip_vsync = 2;

// Message box flags.
inline constexpr int message_box_ok = 0;

// --- Service ---------------------------------------------------------------------------------

int init_sprites();     // non-zero when the screen and sprite services started; 0 when no display
void release_sprites(); // closes the screen, every window and pointer and stops the service
void on_display_lost(void (*end)()); // end runs when the display connection breaks

// on_display_lost: the X server ended (logout, a crash, xkill) while the program ran. end must
// not return and must not touch the display again; without one (nullptr), the loss ends the
// program as the window system's library does by default.

// --- Monitors and full-screen modes ----------------------------------------------------------

int examine_desktops(); // number of monitors in a new snapshot (primary is 0); 1 when unlisted
// The examinations keep SDL's video (and so the display connection) up when they started it;
// release_sprites stops it.
int desktop_x(int monitor);         // left edge of the monitor in the snapshot; 0 when outside it
int desktop_y(int monitor);         // top edge of the monitor in the snapshot; 0 when outside it
int desktop_width(int monitor);     // width in pixels of the monitor; 0 when outside the snapshot
int desktop_height(int monitor);    // height in pixels of the monitor; 0 when outside the snapshot
int desktop_depth(int monitor);     // bits per pixel of the monitor; 0 when outside the snapshot
int desktop_frequency(int monitor); // refresh rate in Hz; 0 when unknown or outside the snapshot
int examine_screen_modes();  // number of 32-bit full-screen modes of the primary monitor; 0 none
int next_screen_mode();      // 1 after stepping to the next mode of the snapshot; 0 at the end
int screen_mode_width();     // width of the mode last stepped to; 0 before the first step
int screen_mode_height();    // height of the mode last stepped to; 0 before the first step
int screen_mode_frequency(); // refresh rate of the mode last stepped to; 0 when unknown

// --- Screen ----------------------------------------------------------------------------------

int open_full_screen(int width, int height, int depth, const std::string& title,
                     int flip_mode); // non-zero when open; 0 and no screen, pointer shown
int open_window_screen(intptr_t window, int x, int y, int width, int height, int auto_stretch,
                       int right_offset, int bottom_offset,
                       int flip_mode);     // non-zero when the surface is open; 0 and no screen
void close_screen();                       // frees all sprites and the surface; keeps the window
int set_frame_rate(int frames_per_second); // non-zero when set; 0 for a rate below 0
void flip_buffers();    // presents the frame, then waits for the frame period (no catch-up)
int is_screen_active(); // 1 while the screen's window has the focus and frames can be shown
int frame_unchanged();  // 1 when the frame drawn since the last flip is exactly the one shown; else
                        // 0
long long frames_presented(); // frames drawn and shown since the screen opened; 0 when none open
int open_screen_width();      // width of the open screen in pixels; 0 when none is open
int open_screen_height();     // height of the open screen in pixels; 0 when none is open

// --- Windows ---------------------------------------------------------------------------------

int open_window(int window, int x, int y, int width, int height, const std::string& title,
                uint32_t flags); // non-zero (the new number for -1) on success; 0 on failure
// The client area is width x height; centring places the outer frame with
// left = (monitor width - min(monitor width, frame width)) / 2, so an oversized window sits at 0.
intptr_t window_handle(int window); // the window's handle for the screen and pointer; 0 if none
void set_window_hidden(int window, int hidden);    // 0 shows (keeping minimized/maximized), 1 hides
void activate_window(int window);                  // raises the window and gives it the focus
void set_window_state(int window, uint32_t state); // normal, maximized or minimized
void close_window(int window);  // destroys the window and drops its queued events
int window_mouse_x(int window); // pointer x in the client area now; -1 when outside it or none
int window_mouse_y(int window); // pointer y in the client area now; -1 when outside it or none

// --- Window events ---------------------------------------------------------------------------

int poll_window_event(); // code of the next pending event of any window; 0 at once when none
int event_window();      // number of the window of the event last polled; -1 when none
int wait_for_event(int milliseconds); // 1 once an input or window event is pending; 0 on timeout
// A window event still queued for the windowed screen counts as pending; so does any SDL event,
// which the wait takes in as the pump does.
// Also handles keyboard and mouse input for the input service, so nothing is lost between them.
void wake_event_wait(); // ends a wait_for_event now or the next one at once; safe from any thread

// --- Pointer shapes and message boxes --------------------------------------------------------

intptr_t load_pointer_file(const std::string& path); // pointer from a .cur/.ico file; 0 if bad
void set_window_pointer(intptr_t window, intptr_t pointer); // shape shown over the window
int message_box(const std::string& title, const std::string& text,
                int flags = message_box_ok); // the button chosen (1 = OK); also on stderr
