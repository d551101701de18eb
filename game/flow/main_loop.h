// The main loop: one pass is one frame (window events, present, inactive screen, drawing,
// full-screen pointer and clicks, splash and title timers, card logic, keys), then the end check.
#pragma once

// Runs frames until one ends with quit_requested set, then shut_down; never returns.
[[noreturn]] void main_loop();
// Runs one frame without the end check; the caller looks at quit_requested afterwards.
void run_frame();
// The Escape key's action in the current state: skip the splash or title, quit from the main
// menu, leave the settings unapplied, else back to the main menu.
void escape_current_state();
