// One press of the left button in the full-screen display, held for a number of frames, on the
// real game: a press that changes the game state or the music box acts once and is not seen by
// the next screen, the settings arrows step on while it is held, and the release of a spent press
// is no click in the windowed display that OK re-opened. The press reaches the game as real SDL
// events, frame by frame through the main loop.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/main_loop.h"
#include "game/flow/settings_screen.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "screens_fixture.h"

namespace {

const int held_frames[] = {1, 6, 9, 12, 15};

// The SDL window of the open display, found by its title.
SDL_Window* display_window() {
    for (uint32_t id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (game_window_title() == SDL_GetWindowTitle(w)) return w;
    return nullptr;
}

void push_focus() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(display_window());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
}

void push_left_button(bool down, int x = 0, int y = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(display_window());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// The full-screen pointer moves by relative motion from where the last frame left it.
void push_move_to(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(display_window());
    e.motion.xrel = x - mouse_x();
    e.motion.yrel = y - mouse_y();
    SDL_PushEvent(&e);
}

void frames(int n) {
    for (int i = 0; i < n; ++i) run_frame();
}

// The middle of a layout entry's click area of the given height.
int mid_x(int entry) {
    return layout_table[entry].x + layout_table[entry].width / 2;
}
int mid_y(int entry, int height) {
    return layout_table[entry].y + height / 2;
}

// The inside of a click area: left < x < right and top < y < bottom.
struct Area {
    int left, top, right, bottom;
};

Area entry_area(int entry, int height) {
    const LayoutEntry& e = layout_table[entry];
    return {e.x, e.y, e.x + e.width, e.y + height};
}

// The point to press on an entry: where the area also lies over what the next screen would take
// the same press for (a card for under_card, or the entry under_entry of that height), so that
// a press seen twice shows; the entry's middle when nothing lies under it.
void press_point(int entry, int height, int under_entry, int under_height, bool under_card, int& x,
                 int& y) {
    const Area a = entry_area(entry, height);
    x = (a.left + a.right) / 2;
    y = (a.top + a.bottom) / 2;
    std::vector<Area> below;
    if (under_entry >= 0) below.push_back(entry_area(under_entry, under_height));
    if (under_card)
        for (const BoardCell& cell : board)
            below.push_back({cell.x, cell.y, cell.x + card_size, cell.y + card_size});
    for (const Area& b : below) {
        const int left = std::max(a.left, b.left), right = std::min(a.right, b.right);
        const int top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
        if (right - left >= 2 && bottom - top >= 2) {
            x = (left + right) / 2;
            y = (top + bottom) / 2;
            return;
        }
    }
}

// Presses the left button over the point, keeps it down for the given frames, lets it go and
// runs two more frames.
void press(int x, int y, int held) {
    push_move_to(x, y);
    push_left_button(true);
    frames(held);
    push_left_button(false);
    frames(2);
}

bool all_cards_face_down() {
    return std::all_of(std::begin(board), std::end(board),
                       [](const BoardCell& cell) { return cell.state == FaceDown; });
}

class FullScreenPress : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(start_test_game(DisplayMode::Fullscreen, "1280x720", "en_GB", why)) << why;
        ASSERT_NE(display_window(), nullptr);
        // The main loop polls both in every frame.
        ASSERT_TRUE(init_keyboard());
        ASSERT_TRUE(init_mouse());
    }
    static void TearDownTestSuite() {
        release_mouse();
        release_keyboard();
        stop_test_game();
    }
    void SetUp() override {
        ASSERT_EQ(current_display_mode, DisplayMode::Fullscreen);
        reset_screens_state();
        push_focus();
        frames(1);
    }
};

TEST_F(FullScreenPress, AStateChangingPressActsOnceAndNotOnTheNextScreen) {
    struct Case {
        const char* what;
        GameState from;
        bool game_running;
        int entry;
        int height;
        GameState to;
        int under_entry; // what the next screen has under the pointer, -1 for nothing
        int under_height;
        bool under_card;
    };
    const Case cases[] = {
        {"START deals without turning the card under the pointer", GameState::MainMenu, false,
         LayoutStart, 80, GameState::Playing, -1, 0, true},
        {"START with a game asks and stays", GameState::MainMenu, true, LayoutStart, 80,
         GameState::NewGameQuestion, -1, 0, false},
        {"SETTINGS opens the settings", GameState::MainMenu, false, LayoutSettings, 80,
         GameState::SettingsScreen, LayoutDisplayLeft, 20, false},
        {"CREDITS opens the credits", GameState::MainMenu, false, LayoutCredits, 80,
         GameState::CreditsScreen, -1, 0, false},
        {"QUIT asks and stays", GameState::MainMenu, false, LayoutQuit, 80, GameState::QuitQuestion,
         -1, 0, false},
        {"YES deals without turning a card", GameState::NewGameQuestion, true, LayoutYes, 40,
         GameState::Playing, -1, 0, true},
        {"NO in the new-game question goes no further than the menu", GameState::NewGameQuestion,
         true, LayoutNo, 40, GameState::MainMenu, LayoutSettings, 80, false},
        {"NO in the quit question goes no further than the menu", GameState::QuitQuestion, false,
         LayoutNo, 40, GameState::MainMenu, LayoutSettings, 80, false},
        {"the credits' OK goes no further than the menu", GameState::CreditsScreen, false,
         LayoutCreditsOk, 40, GameState::MainMenu, LayoutQuit, 80, false},
        {"the settings' OK goes no further than the menu", GameState::SettingsScreen, false,
         LayoutSettingsOk, 40, GameState::MainMenu, LayoutQuit, 80, false},
        {"CANCEL goes no further than the menu", GameState::SettingsScreen, false, LayoutCancel, 40,
         GameState::MainMenu, LayoutQuit, 80, false},
        {"the well-done click over START goes no further than the menu", GameState::WellDone, false,
         LayoutStart, 80, GameState::MainMenu, LayoutStart, 80, false},
    };
    for (const Case& c : cases) {
        for (int held : held_frames) {
            SCOPED_TRACE(std::string(c.what) + ", held " + std::to_string(held) + " frames");
            reset_screens_state();
            if (c.game_running) deal_board();
            if (c.from == GameState::SettingsScreen) open_settings();
            game_state = c.from;
            int x = 0, y = 0;
            press_point(c.entry, c.height, c.under_entry, c.under_height, c.under_card, x, y);
            press(x, y, held);
            EXPECT_EQ(game_state, c.to);
            EXPECT_TRUE(all_cards_face_down());
            EXPECT_EQ(picks, 0);
            EXPECT_FALSE(quit_requested);
        }
    }
}

TEST_F(FullScreenPress, MusicBoxTogglesOncePerPress) {
    for (int held : held_frames) {
        SCOPED_TRACE("held " + std::to_string(held) + " frames");
        open_settings();
        const int32_t before = pending_music;
        press(mid_x(LayoutMusicBox), mid_y(LayoutMusicBox, 20), held);
        EXPECT_NE(pending_music, before);
        press(mid_x(LayoutMusicBox), mid_y(LayoutMusicBox, 20), held);
        EXPECT_EQ(pending_music, before);
        EXPECT_EQ(game_state, GameState::SettingsScreen);
    }
}

TEST_F(FullScreenPress, ArrowsStepOnWhileHeld) {
    const int last_row = int(language_list.size()) - 1;
    ASSERT_GE(last_row, 1) << "the test needs two languages";
    for (int held : held_frames) {
        SCOPED_TRACE("held " + std::to_string(held) + " frames");
        open_settings();
        language_row = 0;
        pending_language = language_list[0].code;
        // One step a frame while held, each after its pause, up to the end of the list.
        press(mid_x(LayoutLanguageRight), mid_y(LayoutLanguageRight, 20), held);
        EXPECT_EQ(language_row, std::min(held, last_row));
        EXPECT_EQ(pending_language, language_list[language_row].code);
    }
    open_settings();
}

TEST_F(FullScreenPress, ReleaseOfTheSpentPressIsNoClickInTheReopenedWindow) {
    open_settings();
    pending_display_mode = DisplayMode::Windowed;
    pending_resolution = "1280x720";
    push_move_to(mid_x(LayoutSettingsOk), mid_y(LayoutSettingsOk, 40));
    push_left_button(true);
    frames(6);
    ASSERT_EQ(current_display_mode, DisplayMode::Windowed);
    ASSERT_EQ(game_state, GameState::MainMenu);
    ASSERT_NE(display_window(), nullptr);
    push_focus();
    // The button comes up over START of the new window: the press was OK's, not START's.
    push_left_button(false, mid_x(LayoutStart), mid_y(LayoutStart, 80));
    frames(2);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_FALSE(game_in_progress);
    // The next click in the window acts again.
    game_state = GameState::WellDone;
    push_left_button(true, 10, 10);
    push_left_button(false, 10, 10);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);

    reopen_display(DisplayMode::Fullscreen, "1280x720");
    ASSERT_EQ(current_display_mode, DisplayMode::Fullscreen);
}

} // namespace
