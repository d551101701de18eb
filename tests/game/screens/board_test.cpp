// The card board: fill and deal, geometry, hit boxes, turn resolution timing and whole games.

#include "game/flow/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "game/program_state.h"
#include "platform/util/containers.h"
#include "platform/util/random.h"

namespace {

class Board : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_program_state();
        seed_random(20261216);
        screen_width = 1280;
        screen_height = 720;
        fill_board();
        layout_board();
        game_state = GameState::Playing;
    }
};

// One frame of the main loop as far as the board is concerned: drawing, then the click of the
// frame (if any), then the turn resolution.
void frame(const BoardCell* click = nullptr) {
    draw_board();
    if (click != nullptr) pick_card_at(click->x + card_size / 2, click->y + card_size / 2);
    update_turn();
}

std::map<int, int> card_counts() {
    std::map<int, int> counts;
    for (const BoardCell& cell : board) ++counts[cell.card];
    return counts;
}

void expect_every_picture_twice() {
    std::map<int, int> counts = card_counts();
    ASSERT_EQ(counts.size(), 24u);
    for (int card = 5; card <= 28; ++card) EXPECT_EQ(counts[card], 2) << "card " << card;
}

// The two cells holding the given card.
std::array<BoardCell*, 2> cells_of(int card) {
    std::array<BoardCell*, 2> found{nullptr, nullptr};
    int n = 0;
    for (BoardCell& cell : board) {
        if (cell.card == card && n < 2) found[n++] = &cell;
    }
    return found;
}

// Any two face-down cells with different pictures.
std::array<BoardCell*, 2> wrong_pair() {
    BoardCell* a = &board_cell(0, 0);
    for (BoardCell& cell : board) {
        if (cell.card != a->card) return {a, &cell};
    }
    return {a, a};
}

TEST_F(Board, StartUpFillIsTheFixedPatternShuffledOnce) {
    // Rebuild the expected board from the pattern and the same random sequence.
    BoardCell expected[board_cell_count];
    for (int c = 0; c < board_columns; ++c) {
        for (int r = 0; r < board_rows; ++r) {
            expected[6 * c + r] = {5 + 8 * (r % 3) + c, 0, 0, FaceDown};
        }
    }
    seed_random(77);
    shuffle_array(expected, board_cell_count);
    seed_random(77);
    fill_board();
    for (int i = 0; i < board_cell_count; ++i) {
        EXPECT_EQ(board[i].card, expected[i].card) << "cell " << i;
        EXPECT_EQ(board[i].state, FaceDown) << "cell " << i;
    }
    EXPECT_EQ(cards_left, 48);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(fade_level, 255);
    EXPECT_FALSE(game_in_progress);
}

TEST_F(Board, DealShufflesThreeTimesAndKeepsEveryPictureTwice) {
    for (int deal = 0; deal < 5; ++deal) {
        BoardCell expected[board_cell_count];
        std::copy(std::begin(board), std::end(board), expected);
        seed_random(1000 + deal);
        for (int pass = 0; pass < 3; ++pass) shuffle_array(expected, board_cell_count);
        // Leave some cells in other states so the deal has something to reset.
        board[3].state = Gone;
        board[7].state = FaceUp;
        picks = 1;
        cards_left = 12;
        fade_level = 100;
        seed_random(1000 + deal);
        deal_board();
        expect_every_picture_twice();
        for (int c = 0; c < board_columns; ++c) {
            for (int r = 0; r < board_rows; ++r) {
                const BoardCell& cell = board_cell(c, r);
                EXPECT_EQ(cell.card, expected[6 * c + r].card);
                EXPECT_EQ(cell.state, FaceDown);
                EXPECT_EQ(cell.x, 165 + 120 * c);
                EXPECT_EQ(cell.y, 5 + 120 * r);
            }
        }
        EXPECT_EQ(cards_left, 48);
        EXPECT_EQ(picks, 0);
        EXPECT_EQ(fade_level, 255);
        EXPECT_TRUE(game_in_progress);
    }
}

TEST_F(Board, GeometryFollowsTheScreenSize) {
    struct Case {
        int w, h, size, left, top;
    };
    const Case cases[] = {
        {1280, 720, 110, 165, 5}, {1920, 1080, 170, 245, 5}, {1024, 768, 118, 5, 5},
        {1280, 1024, 150, 5, 37}, {1024, 1280, 118, 5, 261}, {1280, 960, 150, 5, 5},
        {800, 600, 90, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        screen_width = c.w;
        screen_height = c.h;
        layout_board();
        EXPECT_EQ(card_size, c.size);
        EXPECT_EQ(board_left, c.left);
        EXPECT_EQ(board_top, c.top);
        EXPECT_EQ(board_cell(0, 0).x, c.left);
        EXPECT_EQ(board_cell(7, 5).x, c.left + 7 * (c.size + 10));
        EXPECT_EQ(board_cell(7, 5).y, c.top + 5 * (c.size + 10));
    }
}

TEST_F(Board, LayoutKeepsCardsAndStates) {
    deal_board();
    board_cell(2, 3).state = FaceUp;
    board_cell(4, 1).state = Gone;
    BoardCell before[board_cell_count];
    std::copy(std::begin(board), std::end(board), before);
    screen_width = 1920;
    screen_height = 1080;
    layout_board();
    for (int i = 0; i < board_cell_count; ++i) {
        EXPECT_EQ(board[i].card, before[i].card);
        EXPECT_EQ(board[i].state, before[i].state);
    }
    EXPECT_EQ(board_cell(2, 3).x, 245 + 2 * 180);
    EXPECT_EQ(board_cell(2, 3).y, 5 + 3 * 180);
}

TEST_F(Board, HitBoxesAreStrictOnAllSides) {
    // Cell (1, 1) at 1280 x 720 lies at 285, 125 with 110-pixel cards.
    struct Case {
        int mx, my;
        bool turns;
    };
    const Case cases[] = {
        {285, 180, false}, // leftmost pixel column
        {340, 125, false}, // top pixel row
        {286, 126, true},  // first inside pixel
        {394, 234, true},  // rightmost column, bottom row
        {395, 180, false}, // just right of the card
        {340, 235, false}, // just below the card
        {400, 180, false}, // in the gap to the next column
        {340, 240, false}, // in the gap to the next row
        {-1, -1, false},   // pointer outside the window
    };
    deal_board();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mx << "," << c.my);
        for (BoardCell& cell : board) cell.state = FaceDown;
        picks = 0;
        pick_card_at(c.mx, c.my);
        int up = 0;
        for (const BoardCell& cell : board) up += cell.state == FaceUp;
        EXPECT_EQ(board_cell(1, 1).state, c.turns ? FaceUp : FaceDown);
        EXPECT_EQ(up, c.turns ? 1 : 0);
        EXPECT_EQ(picks, c.turns ? 1 : 0);
    }
}

TEST_F(Board, PicksRecordPlacesAndIgnoreFaceUpAndThirdClicks) {
    deal_board();
    BoardCell& a = board_cell(3, 2);
    BoardCell& b = board_cell(6, 4);
    BoardCell& c = board_cell(0, 5);
    pick_card_at(a.x + 5, a.y + 5);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(first_pick.column, 3);
    EXPECT_EQ(first_pick.row, 2);
    pick_card_at(a.x + 6, a.y + 6); // the same card again does not count
    EXPECT_EQ(picks, 1);
    pick_card_at(b.x + 5, b.y + 5);
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(second_pick.column, 6);
    EXPECT_EQ(second_pick.row, 4);
    pick_card_at(c.x + 5, c.y + 5); // a third card while two are up
    EXPECT_EQ(c.state, FaceDown);
    EXPECT_EQ(picks, 2);
    // A gone place does not count either.
    picks = 0;
    c.state = Gone;
    pick_card_at(c.x + 5, c.y + 5);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(c.state, Gone);
}

TEST_F(Board, FoundPairFadesIn32DrawnFrames) {
    deal_board();
    std::array<BoardCell*, 2> pair = cells_of(17);
    frame(pair[0]);
    frame(pair[1]); // the second pick's own frame starts the fade
    EXPECT_EQ(pair[0]->state, Fading);
    EXPECT_EQ(pair[1]->state, Fading);
    EXPECT_EQ(fade_level, 255);
    int drawn = 0;
    while (pair[0]->state == Fading && drawn < 100) {
        draw_board();
        ++drawn;
        // Both cards lower the level by 4 each frame.
        EXPECT_EQ(fade_level, 255 - 8 * drawn);
        update_turn();
    }
    EXPECT_EQ(drawn, 32);
    EXPECT_EQ(pair[0]->state, Gone);
    EXPECT_EQ(pair[1]->state, Gone);
    EXPECT_EQ(fade_level, 255);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(cards_left, 46);
    EXPECT_EQ(game_state, GameState::Playing);
}

TEST_F(Board, WrongPairTurnsBackOnThe81stFrame) {
    deal_board();
    std::array<BoardCell*, 2> pair = wrong_pair();
    frame(pair[0]);
    frame(pair[1]);
    for (int after = 1; after <= 80; ++after) {
        frame();
        ASSERT_EQ(pair[1]->state, FaceUp) << "frame " << after;
    }
    frame();
    EXPECT_EQ(pair[0]->state, FaceDown);
    EXPECT_EQ(pair[1]->state, FaceDown);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(frame_timer, 0);
    EXPECT_EQ(cards_left, 48);
}

TEST_F(Board, DealDuringAWrongPairWaitRestartsTheWait) {
    deal_board();
    std::array<BoardCell*, 2> pair = wrong_pair();
    frame(pair[0]);
    frame(pair[1]);
    for (int i = 0; i < 50; ++i) frame();
    deal_board();
    pair = wrong_pair();
    frame(pair[0]);
    frame(pair[1]);
    for (int after = 1; after <= 80; ++after) {
        frame();
        ASSERT_EQ(pair[1]->state, FaceUp) << "frame " << after;
    }
    frame();
    EXPECT_EQ(pair[1]->state, FaceDown);
}

TEST_F(Board, LastPairRemovedBehindTheMenuShowsWellDone) {
    deal_board();
    for (BoardCell& cell : board) {
        if (cell.card != 9) cell.state = Gone;
    }
    cards_left = 2;
    std::array<BoardCell*, 2> pair = cells_of(9);
    frame(pair[0]);
    frame(pair[1]);
    game_state = GameState::MainMenu; // the player opened the menu while the pair fades
    for (int i = 0; i < 40 && game_state == GameState::MainMenu; ++i) frame();
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(cards_left, 0);
    EXPECT_FALSE(game_in_progress);
    EXPECT_EQ(well_done_level, 0);
}

TEST_F(Board, WellDoneFadesInOver32FramesAndStays) {
    game_state = GameState::WellDone;
    well_done_level = 0;
    for (int i = 1; i <= 32; ++i) {
        draw_well_done();
        EXPECT_EQ(well_done_level, 4 * i);
    }
    draw_well_done();
    EXPECT_EQ(well_done_level, 128);
}

// Plays a whole game as a player who first turns a few wrong pairs, then remembers everything.
void play_to_the_end() {
    for (int i = 0; i < 3; ++i) {
        std::array<BoardCell*, 2> pair = wrong_pair();
        frame(pair[0]);
        frame(pair[1]);
        while (picks != 0) frame();
    }
    int frames = 0;
    for (int card = 5; card <= 28; ++card) {
        std::array<BoardCell*, 2> pair = cells_of(card);
        frame(pair[0]);
        frame(pair[1]);
        while (picks != 0 && frames < 10000) {
            frame();
            ++frames;
        }
    }
}

TEST_F(Board, FullGamesWithAFixedSeedEndOnTheWellDoneScreen) {
    seed_random(424242);
    deal_board();
    play_to_the_end();
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(cards_left, 0);
    EXPECT_FALSE(game_in_progress);
    for (const BoardCell& cell : board) EXPECT_EQ(cell.state, Gone);

    // START after the well-done screen deals a complete new board, played to the end again.
    deal_board();
    game_state = GameState::Playing;
    EXPECT_EQ(cards_left, 48);
    for (const BoardCell& cell : board) EXPECT_EQ(cell.state, FaceDown);
    expect_every_picture_twice();
    play_to_the_end();
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(cards_left, 0);
}

} // namespace
