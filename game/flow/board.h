// The card board: 48 cards, 24 pairs of pictures, in 8 columns and 6 rows. Holds the board and
// the counters of the card game, deals, lays the cards out for the screen size, draws them,
// turns cards on a click, resolves a turned pair once a frame and draws the well-done screen.
// Depends on the program-wide state (game state, frame timer, screen size) and the platform's
// sprites and random numbers.
#pragma once

#include <cstdint>

// What a board position shows.
enum CellState : std::uint8_t {
    Gone = 0,     // the card has left the board; nothing is drawn
    FaceDown = 1, // the card back
    FaceUp = 2,   // the face picture
    Fading = 3,   // one of a found pair, fading out
};

// One position of the board.
struct BoardCell {
    std::int32_t card; // sprite slot of the face picture, 5 to 28
    std::int32_t x;    // screen x of the top-left corner
    std::int32_t y;    // screen y of the top-left corner
    CellState state;
};

// A column and a row of the board.
struct BoardPlace {
    std::int32_t column; // 0 to 7, left to right
    std::int32_t row;    // 0 to 5, top to bottom
};

constexpr int board_columns = 8;
constexpr int board_rows = 6;
constexpr int board_cell_count = board_columns * board_rows;

// Live for the whole run; nothing of them is saved between runs.
extern BoardCell board[board_cell_count]; // column by column: column c, row r is element 6 * c + r
extern int card_size;                     // side of a square card in pixels
extern int board_left;                    // x of column 0
extern int board_top;                     // y of row 0
extern int cards_left;                    // cards still on the board
extern int picks;                         // cards turned in the current turn, 0 to 2
extern BoardPlace first_pick;             // first card of the turn
extern BoardPlace second_pick;            // second card of the turn
extern int fade_level;                    // intensity of the fading pair, 255 down to -1
extern int well_done_level;               // fade-in level of the well-done screen, 0 to 128
extern bool game_in_progress;             // true from a deal until the last pair has gone

// Returns the cell at a column and row (both must be on the board).
BoardCell& board_cell(int column, int row);
// Start-up fill: each picture twice, every card face down, then one shuffle; never fails.
void fill_board();
// Sets card_size, board_left, board_top and every cell's place from the screen size.
void layout_board();
// Scales the card back, its shadow and every face down to the card size they are drawn at, as
// their first drawing would, so the larger pictures are not held until then; a picture smaller
// than the card size is left as it is.
void keep_cards_at_board_size();
// Starts a new game: three shuffles, every card face down, counters reset; never fails.
void deal_board();
// Draws shadows and cards, lowering the fade level after each fading card; skips missing sprites.
void draw_board();
// Lets go of the pixels of every card face no card shows (it is decoded again when a card turns
// to it); called right after the present, when no frame still to be composed draws them.
void release_hidden_faces();
// Turns the face-down card strictly under the pointer while fewer than two are up; else nothing.
void pick_card_at(int mx, int my);
// Resolves a turned pair: a found pair fades away, a wrong one turns back on the 81st frame.
void update_turn();
// Draws the well-done screen over the board and raises its fade-in level; skips missing sprites.
void draw_well_done();
