// The access mode: play with the keyboard alone, a gamepad alone, or by ear. Off unless the
// command line asks for it (/KEYS, /SPEAK), a screen reader runs or a game controller is
// connected; while it is off nothing here draws, reads a key or speaks, so the game is exactly
// the mouse game. In the mode a focus marks one thing of the current screen; it appears with
// the first navigation key, is drawn as a ring and is hidden again by a mouse click.
#pragma once

#include "game/flow/access_state.h"
#include "game/flow/board.h"

// The card the focus moves to from a place, one step of column_step or row_step (-1, 0, 1): the
// next card still on the board in that direction, skipping removed ones; from itself at the edge.
BoardPlace next_card_place(BoardPlace from, int column_step, int row_step);
// Turns the mode on from the command line (/KEYS, /SPEAK anywhere), a running screen reader or a
// connected controller, and starts speech when it is asked for; silent, never fails.
void start_access_mode();
// Turns the mode on for the run (a controller was plugged in, or a test); speech as asked.
void enter_access_mode(bool with_speech);
// Turns speech on or off with its short spoken note; nothing outside the access mode.
void switch_speech();
// A mouse click: hides the focus until the next navigation key.
void hide_focus();
// Reads the navigation keys and the controller once a frame, after the specified keys; does
// nothing outside the access mode.
void handle_access_input();
// Follows what changed in this frame (a new screen, a turned card, a found pair) and says it;
// does nothing outside the access mode.
void follow_access_changes();
// Draws the focus ring over the current screen when the focus is shown.
void draw_access_focus();
// Releases the speech service (program end).
void release_access_mode();
// True while a phrase waits for a result phrase to end, so the frames must go on.
bool access_phrase_waiting();
// Writes the access mode's settings beside the preferences when they changed (normal end);
// stderr says so when they cannot be written.
void save_access_mode_settings();
