// The settings screen (game state 5): language, music, display mode and windowed resolution,
// edited as working copies and committed by OK in the order language, music, display.
#pragma once

// Live while the screen is open: the list positions of the working language and resolution.
extern int language_row;
extern int resolution_row;

// Shows the rows of the working values in the three selectors (after the lists were rendered).
void show_selector_rows();
// Enters the screen: working values from the current settings, selectors on their rows.
void open_settings();
// Draws the screen over the board; draws nothing of a missing sprite.
void draw_settings();
// Acts on a click at the pointer position; returns 1 when OK applied the settings, else 0.
int click_settings(int px, int py);
// Commits language, music and display, then the main menu; see reopen_display for a failed re-open.
void apply_settings();
// Drops the working values and returns to the main menu (CANCEL, Escape).
void cancel_settings();
