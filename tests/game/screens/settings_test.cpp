// The settings screen on the real game: click sequences and what OK, CANCEL and re-opening the
// display do to the current settings, the texts and a game in progress.

#include "game/flow/settings_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "screens_fixture.h"

namespace {

// Ascending, so with 1280x720 current the resolution row is 1, one right step gives 1600x900 and
// left steps stop at 1024x768.
const std::vector<std::string> test_resolutions = {"1024x768", "1280x720", "1600x900"};

class Settings : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(start_test_game(DisplayMode::Windowed, "1280x720", "en_GB", why)) << why;
    }
    static void TearDownTestSuite() { stop_test_game(); }
    void SetUp() override {
        // other_language needs a neighbour of en_GB in the list to step to.
        ASSERT_GE(language_list.size(), 2u) << "the tests need two languages";
        reset_screens_state();
    }

    // Puts the game into the given current settings (re-opening the display when needed) with
    // a known resolution list, and opens the settings screen.
    static void start_from(DisplayMode mode, const std::string& resolution) {
        // Language, list and display are only changed when they differ from what the case needs;
        // text sprites are rebuilt after each change so they follow the new language or list.
        if (current_language != "en_GB") {
            change_language("en_GB");
            build_text_sprites(false);
        }
        if (resolution_list != test_resolutions) {
            resolution_list = test_resolutions;
            build_text_sprites(true);
        }
        // A reopen is done only on a real change, which is why the cases are grouped by their
        // starting mode.
        if (mode != current_display_mode || resolution != current_resolution) {
            reopen_display(mode, resolution);
        }
        // Music and state are set before open_settings, because opening copies the current values
        // into the pending ones.
        current_music = 0;
        game_state = GameState::MainMenu;
        open_settings();
    }
};

void click_control(int entry) {
    // OK and CANCEL are taken as 40 high, every other control as 20, and the click lands in the
    // middle: an OK entry at x 600, width 80, y 500 is clicked at 640, 520.
    const int height = entry == LayoutSettingsOk || entry == LayoutCancel ? 40 : 20;
    click_settings(layout_table[entry].x + layout_table[entry].width / 2,
                   layout_table[entry].y + height / 2);
}

// The code of the language next to en_GB in the list (right of it, or left when it is last).
std::string other_language(int& step) {
    // With en_GB at row 2 of three languages the step is -1 and the code of row 1 comes back; at
    // row 0 the step is +1.
    const int row = language_index("en_GB");
    step = row + 1 < int(language_list.size()) ? 1 : -1;
    return language_list[row + step].code;
}

TEST_F(Settings, ClickSequencesAndTheirReopens) {
    int language_step = 0;
    const std::string other = other_language(language_step);
    // The arrow that moves toward the language other_language picked.
    const int language_arrow = language_step > 0 ? LayoutLanguageRight : LayoutLanguageLeft;
    struct Case {
        const char* what;
        DisplayMode start_mode;
        std::vector<int> clicks; // the last one is OK or CANCEL
        DisplayMode mode;
        std::string resolution;
        std::string language;
        int music;
        int reopens;
        int language_loads;
    };
    // Ordered so that few cases need the display re-opened before they start.
    const Case cases[] = {
        {"OK with no change",
         DisplayMode::Windowed,
         {LayoutSettingsOk},
         DisplayMode::Windowed,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"music on",
         DisplayMode::Windowed,
         {LayoutMusicBox, LayoutSettingsOk},
         DisplayMode::Windowed,
         "1280x720",
         "en_GB",
         1,
         0,
         0},
        {"music toggled twice",
         DisplayMode::Windowed,
         {LayoutMusicBox, LayoutMusicBox, LayoutSettingsOk},
         DisplayMode::Windowed,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"language only",
         DisplayMode::Windowed,
         {language_arrow, LayoutSettingsOk},
         DisplayMode::Windowed,
         "1280x720",
         other,
         0,
         0,
         1},
        {"cancel drops everything",
         DisplayMode::Windowed,
         {language_arrow, LayoutMusicBox, LayoutDisplayRight, LayoutCancel},
         DisplayMode::Windowed,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"windowed resolution",
         DisplayMode::Windowed,
         {LayoutResolutionRight, LayoutSettingsOk},
         DisplayMode::Windowed,
         "1600x900",
         "en_GB",
         0,
         1,
         0},
        {"resolution steps stop at the ends",
         DisplayMode::Windowed,
         {LayoutResolutionLeft, LayoutResolutionLeft, LayoutResolutionLeft, LayoutSettingsOk},
         DisplayMode::Windowed,
         "1024x768",
         "en_GB",
         0,
         1,
         0},
        {"borderless",
         DisplayMode::Windowed,
         {LayoutDisplayRight, LayoutSettingsOk},
         DisplayMode::Borderless,
         "1280x720",
         "en_GB",
         0,
         1,
         0},
        {"resolution through a detour",
         DisplayMode::Borderless,
         {LayoutDisplayLeft, LayoutResolutionLeft, LayoutDisplayRight, LayoutSettingsOk},
         DisplayMode::Borderless,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"resolution arrows idle outside windowed",
         DisplayMode::Borderless,
         {LayoutResolutionRight, LayoutSettingsOk},
         DisplayMode::Borderless,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"display mode stops at the end",
         DisplayMode::Borderless,
         {LayoutDisplayRight, LayoutSettingsOk},
         DisplayMode::Borderless,
         "1280x720",
         "en_GB",
         0,
         0,
         0},
        {"language and display together",
         DisplayMode::Windowed,
         {language_arrow, LayoutDisplayRight, LayoutSettingsOk},
         DisplayMode::Borderless,
         "1280x720",
         other,
         0,
         1,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts at 1280x720 in its own start mode, and the log is restarted after
        // that, so reopens made only to set a case up are not counted.
        start_from(c.start_mode, "1280x720");
        ASSERT_TRUE(restart_test_log());
        for (int entry : c.clicks) click_control(entry);
        EXPECT_EQ(game_state, GameState::MainMenu);
        EXPECT_EQ(current_display_mode, c.mode);
        EXPECT_EQ(current_resolution, c.resolution);
        EXPECT_EQ(current_language, c.language);
        EXPECT_EQ(current_music, c.music);
        // These count the lines the game writes when it opens a display and when it loads a
        // language.
        EXPECT_EQ(finished_log_count("Opening screen"), c.reopens);
        EXPECT_EQ(finished_log_count("Load language ("), c.language_loads);
        // Whatever happened, the screen size is that of the display now open.
        const int expected_width =
            c.mode == DisplayMode::Windowed ? parse_resolution(c.resolution).first : screen_width;
        EXPECT_EQ(screen_width, expected_width);
        // The START text sprite must still have a width after any reopen or language change.
        EXPECT_GT(sprite_width(start_sprite), 0) << "texts are there after the change";
    }
}

TEST_F(Settings, LanguageChangeRendersTheTextsInTheNewLanguage) {
    start_from(DisplayMode::Windowed, "1280x720");
    int step = 0;
    const std::string other = other_language(step);
    // Both texts are read first and en_GB is set back, so the click later is a real change and its
    // result can be checked against a known text.
    const std::string english_start = text("tMenuSTART");
    change_language(other);
    const std::string other_start = text("tMenuSTART");
    change_language("en_GB");
    // With equal texts the checks below would pass whether or not the language changed.
    ASSERT_NE(english_start, other_start) << "the two languages need different texts";
    open_settings();
    click_control(step > 0 ? LayoutLanguageRight : LayoutLanguageLeft);
    click_control(LayoutSettingsOk);
    EXPECT_EQ(current_language, other);
    EXPECT_EQ(text("tMenuSTART"), other_start);
    // The START entry was measured again for the new text.
    EXPECT_EQ(layout_table[LayoutStart].width, sprite_width(start_sprite));
    // Centred: with a screen 1280 wide and a sprite 200 wide, x is 540.
    EXPECT_EQ(layout_table[LayoutStart].x, (screen_width - sprite_width(start_sprite)) / 2);
}

TEST_F(Settings, EscapeLikeCancelAndReopeningShowsTheCurrentValues) {
    start_from(DisplayMode::Windowed, "1280x720");
    // Three pending changes, then cancel; opening again must show the current values, row 1 being
    // 1280x720 in test_resolutions.
    click_control(LayoutMusicBox);
    click_control(LayoutDisplayRight);
    click_control(LayoutResolutionRight);
    EXPECT_EQ(pending_music, 1);
    cancel_settings();
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(current_music, 0);
    open_settings();
    EXPECT_EQ(pending_music, 0);
    EXPECT_EQ(pending_display_mode, DisplayMode::Windowed);
    EXPECT_EQ(pending_resolution, "1280x720");
    EXPECT_EQ(resolution_row, 1);
    EXPECT_EQ(language_row, language_index("en_GB"));
}

TEST_F(Settings, ResolutionOutsideTheListStartsAtTheFirstEntry) {
    // 800x600 is not in the list: the row starts at 0 while the pending value stays 800x600 until
    // an arrow is clicked, and the first right step moves to row 1, 1280x720.
    start_from(DisplayMode::Windowed, "800x600");
    EXPECT_EQ(screen_width, 800);
    EXPECT_EQ(resolution_row, 0);
    EXPECT_EQ(pending_resolution, "800x600");
    click_control(LayoutResolutionRight);
    EXPECT_EQ(resolution_row, 1);
    EXPECT_EQ(pending_resolution, "1280x720");
    click_control(LayoutSettingsOk);
    EXPECT_EQ(current_resolution, "1280x720");
    EXPECT_EQ(screen_width, 1280);
}

TEST_F(Settings, BuiltListShowsTheCurrentResolutionAndOkKeepsIt) {
    // A size the display does not offer as a mode, as a hand-sized window would have.
    start_from(DisplayMode::Windowed, "1100x700");
    // The list comes from the display here, so it must include the current hand-made size and stay
    // sorted.
    build_resolution_list();
    build_text_sprites(true);
    open_settings();
    ASSERT_LT(resolution_row, int(resolution_list.size()));
    EXPECT_EQ(resolution_list[resolution_row], "1100x700");
    EXPECT_TRUE(std::is_sorted(resolution_list.begin(), resolution_list.end()));
    const int row = resolution_row;
    // A step away and back again returns to it.
    const bool first = row == 0;
    click_control(first ? LayoutResolutionRight : LayoutResolutionLeft);
    click_control(first ? LayoutResolutionLeft : LayoutResolutionRight);
    EXPECT_EQ(resolution_row, row);
    EXPECT_EQ(pending_resolution, "1100x700");
    ASSERT_TRUE(restart_test_log());
    click_control(LayoutSettingsOk);
    // OK with the pending resolution equal to the current one opens nothing.
    EXPECT_EQ(finished_log_count("Opening screen"), 0);
    EXPECT_EQ(current_resolution, "1100x700");
    EXPECT_EQ(screen_width, 1100);
}

TEST_F(Settings, DisplayChangeMidGameKeepsTheGame) {
    start_from(DisplayMode::Windowed, "1280x720");
    game_state = GameState::MainMenu;
    deal_board();
    // Remove one pair, leave one card face up.
    const int card = board_cell(0, 0).card;
    for (BoardCell& cell : board) {
        if (cell.card == card) cell.state = Gone;
    }
    cards_left = 46;
    // The first face-down card is clicked one pixel inside its corner, leaving one pick pending.
    for (BoardCell& cell : board) {
        if (cell.state == FaceDown) {
            pick_card_at(cell.x + 1, cell.y + 1);
            break;
        }
    }
    ASSERT_EQ(picks, 1);
    // A copy of the board and the pending pick to compare with after the display changes.
    BoardCell before[board_cell_count];
    std::copy(std::begin(board), std::end(board), before);
    const BoardPlace first = first_pick;

    open_settings();
    // Right from row 1 of test_resolutions gives 1600x900.
    click_control(LayoutResolutionRight);
    click_control(LayoutSettingsOk);
    ASSERT_EQ(screen_width, 1600);
    // The card size follows the height: (900 - 60) / 6 is 140.
    EXPECT_EQ(card_size, (900 - 60) / 6);
    for (int i = 0; i < board_cell_count; ++i) {
        EXPECT_EQ(board[i].card, before[i].card);
        EXPECT_EQ(board[i].state, before[i].state);
    }
    // Column 7 sits at board_left + 7 * (140 + 10), that is board_left + 1050.
    EXPECT_EQ(board_cell(7, 5).x, board_left + 7 * (card_size + 10));
    EXPECT_EQ(cards_left, 46);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(first_pick.column, first.column);
    EXPECT_EQ(first_pick.row, first.row);
    EXPECT_TRUE(game_in_progress);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

} // namespace
