// What the parts of the access mode share. The mode is split by screen: access_board (the cards),
// access_menu (the main menu and the two questions), access_settings_screen, access_credits;
// access_focus moves, names, acts on and rings the focus of whichever screen shows, by asking
// those parts; access_keys holds the mode's own keys and the key help; access_mode turns the
// mode on and follows each frame. Only these files include this header.
#pragma once

#include <string>
#include <vector>

#include "game/content/text_sprites.h"
#include "game/flow/access_state.h"
#include "game/flow/board.h"
#include "game/program_state.h"

// One navigation request of a frame, from the keyboard or the controller.
enum Move { MoveNone, MoveUp, MoveDown, MoveLeft, MoveRight, MoveNext, MovePrevious };

// --- access_focus: the focus of the current screen ---------------------------------------------

// This frame's navigation requests: the keyboard's in the order the keys came, then the
// controller's d-pad.
std::vector<Move> read_moves();
// The requests in turn: a first one only shows the focus where it is; the phrase of where the
// focus ends up is said once.
void navigate(const std::vector<Move>& moves);
// Enter, keypad Enter, Space on the board, the controller's A: shows the focus first where a
// stray press would act unseen, else acts on it.
void enter_pressed();
// The controller's Start: past the intro, into the game from the menu, else back to the menu.
void start_button();
// The focus the given screen starts on.
int default_focus(GameState state);
// What the focus of the current screen is called.
std::string focus_phrase();
// What a screen says when it comes up.
std::string screen_phrase(GameState state);
// Where the focus is, and on the board how many pairs are left (the R key).
std::string place_phrase();
// A click at the centre of a layout entry of the given height, through the screen's own click.
void click_layout(int entry, int height, void (*click)(int, int));
// A ring around a text or button, with a little room so it never touches the letters.
void draw_padded_ring(int x, int y, int width, int height);
// A ring around a button's letters.
void draw_button_ring(const LayoutEntry& e);

// --- access_board: the cards ---------------------------------------------------------------------

// Whether a cell still holds a card the focus can rest on.
bool on_board(const BoardCell& cell);
// The first card still on the board, row by row; the top-left place when none is.
BoardPlace first_card_place();
// The card still on the board nearest to a place; the place itself when no card is left.
BoardPlace nearest_card_place(BoardPlace from);
// A card's place and what shows of it, brief or full as the settings say.
std::string card_phrase(BoardPlace place);
// A card's place and what shows of it, brief ("2, 5" or the face's name) or full.
std::string card_phrase(BoardPlace place, bool brief);
// The phrase of a card just turned; after the second card of a turn also the result.
std::string turned_phrase(BoardPlace place, bool second);
// How many pairs the given number of cards makes, as a phrase.
std::string pairs_left_phrase(int cards);
// Moves the board focus one step in the direction of the move.
void move_board_focus(Move move);
// Turns the focused card, or says what it shows when it cannot be turned.
void act_on_board_focus();
// Draws the ring around the focused card.
void draw_board_ring();

// --- access_menu: the main menu and the two questions ------------------------------------------

// Moves the focus between the menu entries, skipping an unusable CONTINUE.
void move_menu_focus(Move move);
// Moves the focus between YES and NO.
void move_question_focus(Move move);
// The name of the focused menu entry; "" for none.
std::string menu_focus_phrase();
// The name of the focused answer.
std::string question_focus_phrase();
// Clicks the focused menu entry.
void act_on_menu_focus();
// Clicks the focused answer.
void act_on_question_focus();
// The menu's entry for the controller's Start: CONTINUE a game in progress, else START.
void start_from_menu();
// Draws the ring around the focused menu entry's letters.
void draw_menu_ring();
// Draws the ring around the focused answer.
void draw_question_ring();

// --- access_settings_screen: the settings ------------------------------------------------------

// Moves the focus between the rows and the two buttons.
void move_settings_focus(Move move);
// Left and Right on a selector step it as its arrows do and say its new value; false when the
// move is not for a selector.
bool step_focused_selector(Move move);
// The name of the focused row with its value, or of the focused button; "" for none.
std::string settings_focus_phrase();
// Clicks the focused button, or ticks the focused music box.
void act_on_settings_focus();
// Draws the ring around the focused row or button.
void draw_settings_ring();

// --- access_credits: the credits -----------------------------------------------------------------

// The credits line last read while speech is on; -1 before the first.
extern int credits_line;
// With speech on, Up and Down read the lines one by one.
void move_credits_focus(Move move);
// The line read last, or OK before the first and after the last.
std::string credits_focus_phrase();
// Return with speech on reads the next line, then the end; after it (or without speech) OK acts.
void act_on_credits_focus();
// Draws the ring around OK.
void draw_credits_ring();

// --- access_keys: the mode's own keys ----------------------------------------------------------

// R repeats, B brief phrases, H high contrast, [ ] the speech rate, - = its volume.
void handle_own_keys();
// F1: the first press turns the mode and speech on, a further one says the keys.
void help_key();
// Renders the texts, and sets the ring, in the look the settings ask for.
void apply_contrast();

// --- access_mode: the switches
// ---------------------------------------------------------------------

// Gives the speech its rate and volume from the settings, once it has started.
void apply_speech_settings();
