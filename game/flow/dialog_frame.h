// The frame shared by the main menu, the two questions, the settings and the credits: the dark
// layer over the board and the centred box with its shadow; also the strict hit test of the
// click areas in the layout table and the pause that keeps a held button from acting twice.
#pragma once

// Returns the x of the centred dialog box (0 when the box picture is missing).
int dialog_left();
// Returns the y of the centred dialog box (0 when the box picture is missing).
int dialog_top();
// Returns the width of the dialog box (0 when the box picture is missing).
int dialog_width();
// Draws the dark layer, the box shadow and the box; draws nothing of a missing sprite.
void dialog_frame();
// Returns true when the point lies strictly inside the layout entry; false for a bad entry.
bool layout_entry_hit(int entry, int px, int py, int height);
// Sleeps 100 ms in the full-screen display only, where the button is polled every frame.
void full_screen_click_pause();
