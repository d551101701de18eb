// The access mode on the board: which card the focus moves to, what a card's phrase says, turning
// the focused card and its ring.

#include <cstdlib>
#include <string>

#include "game/content/card_names.h"
#include "game/content/languages.h"
#include "game/content/sprite_slots.h"
#include "game/flow/access_mode.h"
#include "game/flow/access_parts.h"
#include "game/flow/access_settings.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/spoken_feedback.h"

bool on_board(const BoardCell& cell) {
    return cell.state == FaceDown || cell.state == FaceUp;
}

BoardPlace first_card_place() {
    for (int r = 0; r < board_rows; ++r)
        for (int c = 0; c < board_columns; ++c)
            if (on_board(board_cell(c, r))) return {c, r};
    return {0, 0};
}

// By the straight distance between the cells; among equals the one nearer the place's row, then
// the first in reading order.
BoardPlace nearest_card_place(BoardPlace from) {
    BoardPlace best = from;
    int best_distance = 1 << 20, best_rows = 1 << 20;
    for (int r = 0; r < board_rows; ++r) {
        for (int c = 0; c < board_columns; ++c) {
            if (!on_board(board_cell(c, r))) continue;
            const int dc = c - from.column, dr = r - from.row;
            const int distance = dc * dc + dr * dr;
            if (distance < best_distance ||
                (distance == best_distance && std::abs(dr) < best_rows)) {
                best = {c, r};
                best_distance = distance;
                best_rows = std::abs(dr);
            }
        }
    }
    return best;
}

// The nearest in the same row or column, else the nearest beyond it in that direction (closest
// line first), so no card left on the board is out of reach; the focus stays put at the edge.
BoardPlace next_card_place(BoardPlace from, int dc, int dr) {
    BoardPlace best = from;
    int best_side = 1 << 20, best_ahead = 1 << 20;
    for (int c = 0; c < board_columns; ++c) {
        for (int r = 0; r < board_rows; ++r) {
            if (!on_board(board_cell(c, r))) continue;
            const int ahead = dc != 0 ? (c - from.column) * dc : (r - from.row) * dr;
            const int side = dc != 0 ? std::abs(r - from.row) : std::abs(c - from.column);
            if (ahead <= 0) continue;
            if (side < best_side || (side == best_side && ahead < best_ahead)) {
                best = {c, r};
                best_side = side;
                best_ahead = ahead;
            }
        }
    }
    return best;
}

// Brief phrases give "2, 5" for a face-down card and only the name of a face.
std::string card_phrase(BoardPlace place, bool brief) {
    const BoardCell& cell = board_cell(place.column, place.row);
    const std::string row = std::to_string(place.row + 1);
    const std::string column = std::to_string(place.column + 1);
    if (cell.state == Gone) return "";
    if (cell.state == FaceDown)
        return brief ? row + ", " + column
                     : phrase("tSpeechFACEDOWN", {{"{row}", row}, {"{column}", column}});
    const std::string name = card_name(cell.card - first_face_sprite);
    if (brief) return name;
    return phrase("tSpeechFACEUP", {{"{row}", row}, {"{column}", column}, {"{name}", name}});
}

std::string card_phrase(BoardPlace place) {
    return card_phrase(place, access_settings.brief);
}

std::string pairs_left_phrase(int cards) {
    const int pairs = cards / 2;
    if (pairs == 1) return phrase("tSpeechONEPAIRLEFT");
    return phrase("tSpeechPAIRSLEFT", {{"{count}", std::to_string(pairs)}});
}

std::string turned_phrase(BoardPlace place, bool second) {
    std::string words = card_phrase(place);
    if (!second) return words;
    const BoardCell& a = board_cell(first_pick.column, first_pick.row);
    const BoardCell& b = board_cell(second_pick.column, second_pick.row);
    if (a.card != b.card) return words + ". " + phrase("tSpeechNOPAIR");
    words += ". " + phrase("tSpeechPAIR", {{"{name}", card_name(a.card - first_face_sprite)}});
    // The pair leaves the board once it has faded; the last one ends with the well-done screen.
    if (cards_left > 2) words += ". " + pairs_left_phrase(cards_left - 2);
    return words;
}

void move_board_focus(Move move) {
    static constexpr int dc[] = {0, 0, 0, -1, 1, 1, -1};
    static constexpr int dr[] = {0, -1, 1, 0, 0, 0, 0};
    board_focus = next_card_place(board_focus, dc[move], dr[move]);
}

// A click at the card's centre, so every rule of a click holds.
void act_on_board_focus() {
    const BoardCell& cell = board_cell(board_focus.column, board_focus.row);
    if (cell.state != FaceDown || picks >= 2) {
        // Nothing to turn here: the sound, and what the card shows.
        play_edge_sound();
        say(card_phrase(board_focus));
        return;
    }
    pick_card_at(cell.x + card_size / 2, cell.y + card_size / 2);
}

void draw_board_ring() {
    const BoardCell& cell = board_cell(board_focus.column, board_focus.row);
    draw_focus_ring(cell.x, cell.y, card_size, card_size);
}
