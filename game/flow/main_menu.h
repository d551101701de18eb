// The main menu (game state 3): START, CONTINUE, SETTINGS, CREDITS and QUIT over the darkened
// board.
#pragma once

// Draws the menu over the board; draws nothing of a missing sprite.
void draw_main_menu();
// Acts on a click at the pointer position; a position outside every entry does nothing.
void click_main_menu(int px, int py);
