// The main loop: one pass is one frame (window events, present, inactive screen, drawing,
// full-screen pointer and clicks, splash and title timers, card logic, keys), then the end check.
#pragma once

// Runs frames until one ends with quit_requested set, then shut_down; never returns.
[[noreturn]] void main_loop();
// Whether the next frame can only repeat the last one until an input or window event arrives:
// no timer or card logic counting frames, no screenshot being written, no button held in full
// screen, and the frame drawn last equals the one shown.
bool screen_is_still();
// While the screen is still, waits for the next event, at most a second; else returns at once.
void wait_while_still();
// Runs one frame without the end check; the caller looks at quit_requested afterwards.
void run_frame();
