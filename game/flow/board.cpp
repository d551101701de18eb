// The card board: the start-up fill, the deal, the geometry, drawing, the click rule while
// playing, the once-per-frame resolution of a turned pair and the well-done screen.

#include "game/flow/board.h"

#include "game/content/screen_pictures.h"
#include "game/content/sprite_slots.h"
#include "game/flow/frame_needs.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "platform/util/containers.h"

namespace {

constexpr int card_gap = 10;
constexpr int shadow_intensity = 128;
constexpr int full_intensity = 255;
constexpr int fade_step = 4;
constexpr int well_done_top_level = 128;
constexpr int well_done_step = 4;
// The wrong pair stays up while the timer counts to this, and turns back in the frame after.
constexpr int wrong_pair_frames = 80;

// Shuffles the flat cell sequence once with the platform's shuffle.
void shuffle_board_once() {
    shuffle_array(board, board_cell_count);
}

// Places every cell by the current geometry, leaving its card and state alone.
void place_cells() {
    for (int c = 0; c < board_columns; ++c) {
        for (int r = 0; r < board_rows; ++r) {
            BoardCell& cell = board_cell(c, r);
            cell.x = board_left + (card_size + card_gap) * c;
            cell.y = board_top + (card_size + card_gap) * r;
        }
    }
}

// Draws one picture scaled to the card size; a card face let go while no card showed it is
// decoded again first.
void draw_card_picture(int slot, int x, int y, int intensity) {
    if (slot >= first_face_sprite && slot < first_face_sprite + face_sprite_count)
        hold_card_face(slot);
    // A card is only ever drawn at the card size: the larger picture need not be kept.
    keep_sprite_at(slot, card_size, card_size);
    zoom_sprite(slot, card_size, card_size);
    draw_sprite_blended(slot, x, y, intensity);
}

} // namespace

BoardCell board[board_cell_count];
int card_size = 0;
int board_left = 0;
int board_top = 0;
int cards_left = board_cell_count;
int picks = 0;
BoardPlace first_pick = {0, 0};
BoardPlace second_pick = {0, 0};
int fade_level = 255;
int well_done_level = 0;
bool game_in_progress = false;

BoardCell& board_cell(int column, int row) {
    return board[board_rows * column + row];
}

void fill_board() {
    // Rows 0-2 hold each picture once, rows 3-5 the same pictures again.
    for (int r = 0; r < board_rows; ++r) {
        for (int c = 0; c < board_columns; ++c) {
            BoardCell& cell = board_cell(c, r);
            cell.card = first_face_sprite + board_columns * (r % 3) + c;
            cell.state = FaceDown;
        }
    }
    cards_left = board_cell_count;
    picks = 0;
    first_pick = {0, 0};
    second_pick = {0, 0};
    fade_level = full_intensity;
    well_done_level = 0;
    game_in_progress = false;
    // The face-down board behind the menu before the first game is already mixed.
    shuffle_board_once();
}

void keep_cards_at_board_size() {
    keep_sprite_at(card_shadow_sprite, card_size, card_size);
    keep_sprite_at(card_back_sprite, card_size, card_size);
    for (int slot = first_face_sprite; slot < first_face_sprite + board_cell_count / 2; ++slot)
        keep_sprite_at(slot, card_size, card_size);
}

void layout_board() {
    const int w = screen_width;
    const int h = screen_height;
    // By the height rule a 5:4 screen would get a board wider than the screen.
    if ((w == 1280 && h == 1024) || (w == 1024 && h == 1280)) {
        card_size = (w - 80) / board_columns;
    } else {
        card_size = (h - 60) / board_rows;
    }
    board_left = (w - board_columns * (card_size + card_gap)) / 2 + 5;
    board_top = (h - board_rows * (card_size + card_gap)) / 2 + 5;
    place_cells();
}

void deal_board() {
    for (int pass = 0; pass < 3; ++pass) shuffle_board_once();
    place_cells();
    for (BoardCell& cell : board) cell.state = FaceDown;
    cards_left = board_cell_count;
    picks = 0;
    fade_level = full_intensity;
    game_in_progress = true;
    // A wrong pair of the abandoned game may have been mid-wait; its count must not shorten
    // the first wrong pair of the new game.
    frame_timer = 0;
}

void draw_board() {
    for (int r = 0; r < board_rows; ++r) {
        for (int c = 0; c < board_columns; ++c) {
            const BoardCell& cell = board_cell(c, r);
            const int sx = cell.x + shadow_offset;
            const int sy = cell.y + shadow_offset;
            switch (cell.state) {
            case FaceDown:
                draw_card_picture(card_shadow_sprite, sx, sy, shadow_intensity);
                draw_card_picture(card_back_sprite, cell.x, cell.y, full_intensity);
                break;
            case FaceUp:
                draw_card_picture(card_shadow_sprite, sx, sy, shadow_intensity);
                draw_card_picture(cell.card, cell.x, cell.y, full_intensity);
                break;
            case Fading:
                draw_card_picture(card_shadow_sprite, sx, sy, fade_level / 2);
                draw_card_picture(cell.card, cell.x, cell.y, fade_level);
                if (fade_level != 0) fade_level -= fade_step;
                break;
            case Gone:
                break;
            }
        }
    }
}

void release_hidden_faces() {
    bool shown[face_sprite_count] = {};
    for (const BoardCell& cell : board) {
        const int face = cell.card - first_face_sprite;
        if ((cell.state == FaceUp || cell.state == Fading) && face >= 0 && face < face_sprite_count)
            shown[face] = true;
    }
    for (int face = 0; face < face_sprite_count; ++face)
        if (!shown[face]) release_card_face(first_face_sprite + face);
}

void pick_card_at(int mx, int my) {
    if (picks >= 2) return;
    for (int r = 0; r < board_rows; ++r) {
        for (int c = 0; c < board_columns; ++c) {
            BoardCell& cell = board_cell(c, r);
            // Strict on all four sides: the left column, top row and the gaps hit nothing.
            if (!(cell.x < mx && mx < cell.x + card_size && cell.y < my &&
                  my < cell.y + card_size)) {
                continue;
            }
            if (cell.state != FaceDown) return;
            cell.state = FaceUp;
            if (picks == 0) {
                first_pick = {c, r};
            } else {
                second_pick = {c, r};
            }
            ++picks;
            return;
        }
    }
}

namespace {

// Two cards up: a pair fades or a wrong pair waits its frames before turning back.
int pair_frames() {
    return picks == 2 ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool pair_timer = register_frame_need(pair_frames);

} // namespace

void update_turn() {
    if (picks != 2) return;
    BoardCell& first = board_cell(first_pick.column, first_pick.row);
    BoardCell& second = board_cell(second_pick.column, second_pick.row);
    if (first.card == second.card) {
        if (fade_level == full_intensity) {
            first.state = Fading;
            second.state = Fading;
        } else if (fade_level < 1) {
            first.state = Gone;
            second.state = Gone;
            picks = 0;
            cards_left -= 2;
            if (cards_left == 0) {
                game_state = GameState::WellDone;
                well_done_level = 0;
                game_in_progress = false;
            }
            fade_level = full_intensity;
        }
        return;
    }
    if (frame_timer <= wrong_pair_frames) {
        ++frame_timer;
        return;
    }
    first.state = FaceDown;
    second.state = FaceDown;
    frame_timer = 0;
    picks = 0;
}

void draw_well_done() {
    const int w = screen_width;
    const int h = screen_height;
    draw_sprite_blended(dark_layer_sprite, 0, 0, well_done_level);
    draw_sprite_blended(
        well_done_shadow_sprite, (w - sprite_width(well_done_shadow_sprite)) / 2 + shadow_offset,
        (h - sprite_height(well_done_shadow_sprite)) / 2 + shadow_offset, well_done_level);
    const int level = well_done_level == well_done_top_level ? full_intensity : 2 * well_done_level;
    draw_sprite_blended(well_done_sprite, (w - sprite_width(well_done_sprite)) / 2,
                        (h - sprite_height(well_done_sprite)) / 2, level);
    if (well_done_level != well_done_top_level) well_done_level += well_done_step;
}
