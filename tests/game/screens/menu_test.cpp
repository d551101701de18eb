// The main menu, the two questions and the credits screen on the real game's texts and layout.

#include "game/flow/main_menu.h"

#include <gtest/gtest.h>

#include <chrono>

#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/credits_screen.h"
#include "game/flow/questions.h"
#include "game/program_state.h"
#include "screens_fixture.h"

namespace {

class Menu : public ::testing::Test {
  protected:
    // The game is started once for the whole suite, not per test; if the start fails, the reason
    // it gives in why is printed with the assertion.
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(start_test_game(DisplayMode::Windowed, "1280x720", "en_GB", why)) << why;
    }
    static void TearDownTestSuite() { stop_test_game(); }
    // The display mode is set after the screen reset, so every test begins windowed, whatever mode
    // an earlier case left.
    void SetUp() override {
        reset_screens_state();
        current_display_mode = DisplayMode::Windowed;
    }
};

// The middle of a layout entry's click area of the given height.
int mid_x(int entry) {
    // Horizontal middle of the entry's width, e.g. an entry at x 420 with width 200 gives 520; the
    // table holds no height, so callers pass 80 for menu entries and 40 for question buttons and
    // OK.
    return layout_table[entry].x + layout_table[entry].width / 2;
}
int mid_y(int entry, int height) {
    return layout_table[entry].y + height / 2;
}

void click_menu_entry(int entry) {
    // Menu entries are clicked as 80-pixel tall areas, the question buttons below as 40-pixel
    // ones.
    click_main_menu(mid_x(entry), mid_y(entry, 80));
}
void click_question(int entry) {
    click_question_box(mid_x(entry), mid_y(entry, 40));
}

// Leaves a game in progress with one card face up.
void game_with_one_card_up() {
    deal_board();
    // Ten pixels inside the cell's corner lies well within its strict hit box, so this leaves
    // picks at 1 with that card face up.
    pick_card_at(board_cell(2, 2).x + 10, board_cell(2, 2).y + 10);
}

TEST_F(Menu, LayoutOfTheRenderedTextsMatchesTheBox) {
    // 1280 x 720 with the 640 x 640 box: box at 320, 40.
    EXPECT_EQ(layout_table[LayoutStart].y, 40 + 150);
    // The box sits at (1280 - 640) / 2 = 320 across and (720 - 640) / 2 = 40 down; the entries are
    // offsets from that corner.
    EXPECT_EQ(layout_table[LayoutSettingsOk].x, 320 + 100);
    EXPECT_EQ(layout_table[LayoutSettingsOk].y, 40 + 540);
    EXPECT_EQ(layout_table[LayoutLanguageLeft].x, 320 + 269);
    EXPECT_EQ(layout_table[LayoutLanguageLeft].y, 40 + 230);
    // Entries from LayoutLanguageLeft to LayoutResolutionRight are skipped; every other entry from
    // LayoutStart to LayoutCancel must have been given a positive width.
    for (int entry = LayoutStart; entry <= LayoutCancel; ++entry) {
        if (entry >= LayoutLanguageLeft && entry <= LayoutResolutionRight) continue;
        EXPECT_GT(layout_table[entry].width, 0) << "entry " << entry;
    }
}

TEST_F(Menu, EntriesActByWhetherAGameIsInProgress) {
    struct Case {
        int entry;
        bool in_progress;
        GameState expected;
        bool dealt;
    };
    // The dealt flag marks the only case that deals: START with no game running; START with a game
    // asks instead.
    const Case cases[] = {
        {LayoutStart, false, GameState::Playing, true},
        {LayoutStart, true, GameState::NewGameQuestion, false},
        {LayoutContinue, true, GameState::Playing, false},
        {LayoutContinue, false, GameState::MainMenu, false},
        {LayoutSettings, true, GameState::SettingsScreen, false},
        {LayoutCredits, false, GameState::CreditsScreen, false},
        {LayoutQuit, true, GameState::QuitQuestion, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "entry " << c.entry << " in progress " << c.in_progress);
        reset_screens_state();
        if (c.in_progress) game_with_one_card_up();
        click_menu_entry(c.entry);
        EXPECT_EQ(game_state, c.expected);
        // A deal turns every card face down; otherwise the one card stays up.
        EXPECT_EQ(picks, c.in_progress && !c.dealt ? 1 : 0);
        // A game is in progress afterwards when one ran before the click or the click dealt a new
        // one.
        EXPECT_EQ(game_in_progress, c.in_progress || c.dealt);
        EXPECT_FALSE(quit_requested);
    }
}

TEST_F(Menu, ContinueIsInactiveAfterTheWellDoneScreen) {
    // Only the two cells of the card at (0, 0) are left face down, with cards_left at 2, so
    // picking both and letting their fade finish ends the game.
    deal_board();
    const int card = board_cell(0, 0).card;
    for (BoardCell& cell : board) {
        if (cell.card != card) cell.state = Gone;
    }
    cards_left = 2;
    game_state = GameState::Playing;
    for (BoardCell& cell : board) {
        if (cell.state == FaceDown) pick_card_at(cell.x + 1, cell.y + 1);
    }
    // The pair's fade takes 32 drawn frames, so 40 rounds are only an upper bound; the loop stops
    // as soon as the state leaves Playing.
    for (int i = 0; i < 40 && game_state == GameState::Playing; ++i) {
        draw_board();
        update_turn();
    }
    ASSERT_EQ(game_state, GameState::WellDone);
    game_state = GameState::MainMenu;
    // After the well-done screen no game is in progress, so CONTINUE stays on the menu while START
    // deals a full board of 48.
    click_menu_entry(LayoutContinue);
    EXPECT_EQ(game_state, GameState::MainMenu);
    click_menu_entry(LayoutStart);
    EXPECT_EQ(game_state, GameState::Playing);
    EXPECT_EQ(cards_left, 48);
    EXPECT_TRUE(game_in_progress);
}

TEST_F(Menu, EntryHitBoxesAreStrict) {
    const LayoutEntry e = layout_table[LayoutCredits];
    struct Case {
        int px, py;
        bool hits;
    };
    // Edges count as misses: e.x and e.x + width, e.y and e.y + 80 fail, while e.x + 1 to e.x +
    // width - 1 and e.y + 1 to e.y + 79 hit.
    const Case cases[] = {
        {e.x, e.y + 40, false},
        {e.x + 1, e.y + 40, true},
        {e.x + e.width - 1, e.y + 40, true},
        {e.x + e.width, e.y + 40, false},
        {e.x + 1, e.y, false},
        {e.x + 1, e.y + 1, true},
        {e.x + 1, e.y + 79, true},
        {e.x + 1, e.y + 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px - e.x << "," << c.py - e.y);
        // Set again for every case because a hit has moved the state to the credits screen.
        game_state = GameState::MainMenu;
        click_main_menu(c.px, c.py);
        EXPECT_EQ(game_state, c.hits ? GameState::CreditsScreen : GameState::MainMenu);
    }
}

TEST_F(Menu, QuestionButtonsAnswer) {
    struct Case {
        GameState question;
        int button;
        GameState expected;
        bool quits;
        bool dealt;
    };
    const Case cases[] = {
        {GameState::NewGameQuestion, LayoutYes, GameState::Playing, false, true},
        {GameState::NewGameQuestion, LayoutNo, GameState::MainMenu, false, false},
        {GameState::QuitQuestion, LayoutYes, GameState::QuitQuestion, true, false},
        {GameState::QuitQuestion, LayoutNo, GameState::MainMenu, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(c.question) << " entry " << c.button);
        reset_screens_state();
        // Starting each case with one card up lets picks show whether the answer dealt: a deal
        // leaves 0, anything else keeps 1.
        game_with_one_card_up();
        game_state = c.question;
        // A click on the question text itself does nothing.
        click_question_box(640, 40 + 250);
        EXPECT_EQ(game_state, c.question);
        click_question(c.button);
        EXPECT_EQ(game_state, c.expected);
        EXPECT_EQ(quit_requested, c.quits);
        EXPECT_EQ(picks, c.dealt ? 0 : 1);
    }
}

TEST_F(Menu, NoKeepsTheBoardAndContinueCompletesThePair) {
    game_with_one_card_up();
    // A copy, so the card at (2, 2) can still be compared after the round trip through the
    // question and the menu.
    const BoardCell first = board_cell(2, 2);
    game_state = GameState::MainMenu;
    click_menu_entry(LayoutStart);
    ASSERT_EQ(game_state, GameState::NewGameQuestion);
    click_question(LayoutNo);
    click_menu_entry(LayoutContinue);
    ASSERT_EQ(game_state, GameState::Playing);
    EXPECT_EQ(board_cell(2, 2).state, FaceUp);
    EXPECT_EQ(board_cell(2, 2).card, first.card);
    // Picking the other cell with the same card brings picks to 2, and one update_turn then moves
    // the first card to Fading: the pick made before the menu still counts.
    for (BoardCell& cell : board) {
        if (&cell != &board_cell(2, 2) && cell.card == first.card) {
            pick_card_at(cell.x + 1, cell.y + 1);
        }
    }
    EXPECT_EQ(picks, 2);
    update_turn();
    EXPECT_EQ(board_cell(2, 2).state, Fading);
}

TEST_F(Menu, CreditsLeaveOnlyThroughOk) {
    game_state = GameState::CreditsScreen;
    const LayoutEntry ok = layout_table[LayoutCreditsOk];
    // OK is centred across the 1280-pixel screen.
    EXPECT_EQ(ok.x, (1280 - ok.width) / 2);
    // The credits picture and the box beside the button do nothing.
    click_credits_screen(640, 40 + 300);
    click_credits_screen(ok.x - 5, ok.y + 20);
    // ok.y + 40 is the bottom edge of the 40-pixel area and misses; ok.y + 39 is its last inside
    // row.
    click_credits_screen(ok.x + 1, ok.y + 40);
    EXPECT_EQ(game_state, GameState::CreditsScreen);
    click_credits_screen(ok.x + 1, ok.y + 39);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

TEST_F(Menu, FullScreenClicksPauseWhereTheyMustOnly) {
    struct Case {
        const char* what;
        DisplayMode mode;
        GameState state;
        int entry;
        int height;
        bool pauses;
    };
    const Case cases[] = {
        {"menu entry", DisplayMode::Fullscreen, GameState::MainMenu, LayoutCredits, 80, true},
        {"inactive CONTINUE", DisplayMode::Fullscreen, GameState::MainMenu, LayoutContinue, 80,
         true},
        {"menu miss", DisplayMode::Fullscreen, GameState::MainMenu, -1, 80, false},
        {"quit NO", DisplayMode::Fullscreen, GameState::QuitQuestion, LayoutNo, 40, true},
        {"quit YES", DisplayMode::Fullscreen, GameState::QuitQuestion, LayoutYes, 40, false},
        {"new-game YES", DisplayMode::Fullscreen, GameState::NewGameQuestion, LayoutYes, 40, true},
        {"credits OK", DisplayMode::Fullscreen, GameState::CreditsScreen, LayoutCreditsOk, 40,
         true},
        {"windowed entry", DisplayMode::Windowed, GameState::MainMenu, LayoutCredits, 80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_screens_state();
        current_display_mode = c.mode;
        game_state = c.state;
        // The miss case clicks at 2, 2, which this test expects to be on no entry, so no pause.
        const int px = c.entry < 0 ? 2 : mid_x(c.entry);
        const int py = c.entry < 0 ? 2 : mid_y(c.entry, c.height);
        // The pause is measured by wall time: a pausing click must take at least 100 ms, every
        // other click less, including any windowed click and quit YES.
        const auto start = std::chrono::steady_clock::now();
        if (c.state == GameState::MainMenu) click_main_menu(px, py);
        if (c.state == GameState::CreditsScreen) click_credits_screen(px, py);
        if (c.state == GameState::QuitQuestion || c.state == GameState::NewGameQuestion) {
            click_question_box(px, py);
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (c.pauses) {
            EXPECT_GE(waited, std::chrono::milliseconds(100));
        } else {
            EXPECT_LT(waited, std::chrono::milliseconds(100));
        }
    }
    // The shared game is left windowed for the tests that follow.
    current_display_mode = DisplayMode::Windowed;
}

} // namespace
