// The two question boxes: a new game while one is in progress (state 4) and quitting (state 7).
#pragma once

// Draws the question of the current game state over the board; draws nothing in other states.
void draw_question_box();
// Acts on YES or NO at the pointer position; a position outside both buttons does nothing.
void click_question_box(int px, int py);
