// The access mode on the real game: navigation keys and the controller reach the game as real
// SDL events through the main loop's frames, on the real content at 1280 x 720. Without the mode
// the same keys must leave every screen exactly as it was.

#include "game/flow/access_mode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/content/assets.h"
#include "game/content/card_names.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/settings_rows.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/access_settings.h"
#include "game/flow/board.h"
#include "game/flow/credits_screen.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/main_loop.h"
#include "game/flow/settings_screen.h"
#include "game/flow/spoken_feedback.h"
#include "game/program_state.h"
#include "platform/speech/speech.h"
#include "platform/sound/sound.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "screens_fixture.h"

namespace {

SDL_Window* game_sdl_window() {
    for (uint32_t id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (game_window_title() == SDL_GetWindowTitle(w)) return w;
    return nullptr;
}

// Where a card of the board shows a given picture, other than `not_here`.
BoardPlace place_of(int card, BoardPlace not_here) {
    for (int c = 0; c < board_columns; ++c)
        for (int r = 0; r < board_rows; ++r)
            if (board_cell(c, r).card == card && board_cell(c, r).state == FaceDown &&
                !(c == not_here.column && r == not_here.row))
                return {c, r};
    return {-1, -1};
}

class AccessMode : public ::testing::Test {
  protected:
    SDL_Window* window = nullptr;

    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(start_test_game(DisplayMode::Windowed, "1280x720", "en_GB", why)) << why;
        ASSERT_TRUE(init_keyboard());
        ASSERT_TRUE(init_mouse());
        // The offscreen driver gives no window SDL's keyboard focus, without which SDL holds
        // back controller events as it does for a program in the background.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(init_gamepad());
    }
    static void TearDownTestSuite() {
        release_access_mode();
        release_gamepad();
        stop_test_game();
    }

    void SetUp() override {
        reset_screens_state();
        access_mode = false;
        speech_on = false;
        focus_shown = false;
        focus_item = 0;
        board_focus = {0, 0};
        focus_game_window();
    }

    // Gives the game's window the focus the offscreen driver never gives, so frames draw.
    void focus_game_window() {
        window = game_sdl_window();
        ASSERT_NE(window, nullptr);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        SDL_PushEvent(&e);
        frames(2);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) run_frame();
    }

    // Runs frames until done holds; false when it still does not after the given seconds.
    bool frames_until(const std::function<bool()>& done, double seconds) {
        const uint64_t give_up = SDL_GetTicks64() + uint64_t(seconds * 1000);
        while (!done()) {
            if (SDL_GetTicks64() > give_up) return false;
            run_frame();
        }
        return true;
    }

    // Turns every pair of the board with turn (which moves to a card and turns it), the first
    // face-down card and its partner at a time, until the well-done screen comes.
    void clear_board(const std::function<void(BoardPlace)>& turn) {
        for (int pair = 0; pair < 24 && game_state == GameState::Playing; ++pair) {
            BoardPlace first = {-1, -1};
            for (int c = 0; c < board_columns && first.column < 0; ++c)
                for (int r = 0; r < board_rows && first.column < 0; ++r)
                    if (board_cell(c, r).state == FaceDown) first = {c, r};
            ASSERT_GE(first.column, 0);
            const BoardPlace second = place_of(board_cell(first.column, first.row).card, first);
            turn(first);
            turn(second);
            ASSERT_EQ(picks, 2) << "pair " << pair;
            frames(70);
        }
    }

    void key(SDL_Scancode code, bool down, bool repeat = false, uint16_t mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    // A tap: down and up before the next frame, as a quick typist's key is.
    void tap(SDL_Scancode code, uint16_t mod = KMOD_NONE) {
        key(code, true, false, mod);
        key(code, false, false, mod);
        frames(1);
    }

    // A held key, seen down by one frame and let go before the next, as the specified keys
    // need.
    void press(SDL_Scancode code) {
        key(code, true);
        frames(1);
        key(code, false);
        frames(1);
    }

    void taps(std::initializer_list<SDL_Scancode> codes) {
        for (SDL_Scancode c : codes) tap(c);
    }

    void left_click(int x, int y) {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = SDL_GetWindowID(window);
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            SDL_PushEvent(&e);
        }
        frames(1);
    }
};

// The whole frame drawn so far, as PNG bytes.
std::string frame_bytes() {
    if (!grab_screen_to_sprite(screenshot_sprite, 0, 0, screen_width, screen_height)) return "";
    const std::filesystem::path png = std::filesystem::temp_directory_path() /
                                      ("access-frame-" + std::to_string(getpid()) + ".png");
    save_sprite_png(screenshot_sprite, png.string());
    free_sprite(screenshot_sprite);
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(png);
    return bytes;
}

// The shortest arrow-key route between two cards, by a breadth-first search over the game's
// step rule; empty when the target cannot be reached.
std::vector<SDL_Scancode> key_route(BoardPlace from, BoardPlace to) {
    struct Arrow {
        SDL_Scancode key;
        int dc, dr;
    };
    const Arrow arrows[] = {{SDL_SCANCODE_UP, 0, -1},
                            {SDL_SCANCODE_DOWN, 0, 1},
                            {SDL_SCANCODE_LEFT, -1, 0},
                            {SDL_SCANCODE_RIGHT, 1, 0}};
    auto index = [](BoardPlace p) { return p.column * board_rows + p.row; };
    std::vector<int> came_from(board_cell_count, -1);
    std::vector<SDL_Scancode> key_in(board_cell_count, SDL_SCANCODE_UNKNOWN);
    std::vector<BoardPlace> queue = {from};
    came_from[index(from)] = index(from);
    for (size_t head = 0; head < queue.size(); ++head) {
        for (const Arrow& a : arrows) {
            const BoardPlace next = next_card_place(queue[head], a.dc, a.dr);
            if (came_from[index(next)] >= 0) continue;
            came_from[index(next)] = index(queue[head]);
            key_in[index(next)] = a.key;
            queue.push_back(next);
        }
    }
    std::vector<SDL_Scancode> route;
    if (came_from[index(to)] < 0) return route;
    for (int at = index(to); at != index(from); at = came_from[at])
        route.insert(route.begin(), key_in[at]);
    return route;
}

const GameState every_screen[] = {
    GameState::Splash,        GameState::Title,           GameState::Playing,
    GameState::MainMenu,      GameState::NewGameQuestion, GameState::SettingsScreen,
    GameState::CreditsScreen, GameState::QuitQuestion,    GameState::WellDone,
};

TEST_F(AccessMode, WithoutTheModeNavigationKeysChangeNoScreen) {
    deal_board();
    for (GameState state : every_screen) {
        SCOPED_TRACE(static_cast<int>(state));
        if (state == GameState::SettingsScreen)
            open_settings();
        else
            game_state = state;
        frame_timer = 0;
        well_done_level = 128;
        frames(1);
        const std::string before = frame_bytes();
        const std::string pending = pending_language + std::to_string(pending_music);
        for (SDL_Scancode code :
             {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,
              SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_V,
              SDL_SCANCODE_R, SDL_SCANCODE_B, SDL_SCANCODE_H, SDL_SCANCODE_LEFTBRACKET,
              SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_MINUS, SDL_SCANCODE_EQUALS}) {
            tap(code);
            // The splash and title count on; hold them still to compare their pictures.
            frame_timer = 0;
        }
        EXPECT_FALSE(access_mode);
        EXPECT_FALSE(focus_shown);
        EXPECT_EQ(game_state, state);
        EXPECT_EQ(picks, 0);
        EXPECT_EQ(pending_language + std::to_string(pending_music), pending);
        frames(1);
        EXPECT_EQ(frame_bytes(), before) << "the frame changed";
    }
}

TEST_F(AccessMode, BoardArrowsSkipRemovedCardsStopAtTheEdgeAndKeepTheirOrder) {
    enter_access_mode(false);
    deal_board();
    game_state = GameState::Playing;
    frames(1);
    struct Key {
        SDL_Scancode code;
        uint16_t mod = KMOD_NONE;
    };
    const auto U = SDL_SCANCODE_UP, R = SDL_SCANCODE_RIGHT, T = SDL_SCANCODE_TAB;
    struct Case {
        const char* name;
        BoardPlace from;
        std::vector<BoardPlace> gone;
        std::vector<Key> keys; // all typed before one frame
        BoardPlace to;
    };
    const Case cases[] = {
        {"right one cell", {2, 3}, {}, {{R}}, {3, 3}},
        {"up one cell", {2, 3}, {}, {{U}}, {2, 2}},
        {"left edge stays", {0, 1}, {}, {{SDL_SCANCODE_LEFT}}, {0, 1}},
        {"bottom edge stays", {4, 5}, {}, {{SDL_SCANCODE_DOWN}}, {4, 5}},
        {"skips a removed pair in the row", {1, 0}, {{2, 0}, {3, 0}}, {{R}}, {4, 0}},
        {"skips removed cards in the column", {5, 5}, {{5, 4}, {5, 3}}, {{U}}, {5, 2}},
        {"an empty rest of the row reaches the nearest row",
         {5, 2},
         {{6, 2}, {7, 2}},
         {{R}},
         {6, 1}},
        {"nothing left that way stays",
         {6, 0},
         {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}},
         {{R}},
         {6, 0}},
        {"Tab goes right", {2, 2}, {}, {{T}}, {3, 2}},
        // Keys typed faster than the frames come all count, in their order.
        {"up then right in one frame", {0, 4}, {}, {{U}, {R}}, {1, 3}},
        {"three rights in one frame", {2, 2}, {}, {{R}, {R}, {R}}, {5, 2}},
        // Right skips the removed card before Up, so the order decides the card.
        {"up first over a gap", {0, 4}, {{1, 4}}, {{U}, {R}}, {1, 3}},
        {"right first over a gap", {0, 4}, {{1, 4}}, {{R}, {U}}, {2, 3}},
        {"Tab twice, Shift+Tab once", {2, 2}, {}, {{T}, {T}, {T, KMOD_LSHIFT}}, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (BoardCell& cell : board) cell.state = FaceDown;
        for (BoardPlace p : c.gone) board_cell(p.column, p.row).state = Gone;
        board_focus = c.from;
        focus_shown = true;
        for (const Key& k : c.keys) {
            key(k.code, true, false, k.mod);
            key(k.code, false, false, k.mod);
        }
        frames(1);
        EXPECT_EQ(board_focus.column, c.to.column);
        EXPECT_EQ(board_focus.row, c.to.row);
    }
}

TEST_F(AccessMode, FirstKeyShowsTheFocusEnterTurnsAndClickHidesIt) {
    enter_access_mode(false);
    deal_board();
    game_state = GameState::Playing;
    board_focus = {0, 0};
    board_cell(0, 0).state = Gone;
    frames(1);
    // Without a focus Enter and Space turn nothing; Enter shows the focus.
    tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(focus_shown);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(focus_shown);
    EXPECT_EQ(picks, 0);
    // A removed card is never the focus.
    EXPECT_EQ(board_focus.column, 1);
    EXPECT_EQ(board_focus.row, 0);

    // The ring sits outside the card in the ring's colours and leaves the picture alone.
    frames(1);
    const BoardCell& cell = board_cell(1, 0);
    const int mid_x = cell.x + card_size / 2, mid_y = cell.y + card_size / 2;
    const unsigned centre = frame_pixel(mid_x, mid_y);
    EXPECT_EQ(frame_pixel(cell.x - 1, mid_y), 0x00E6FFu);
    EXPECT_EQ(frame_pixel(cell.x - focus_ring_band() - 1, mid_y), 0x000000u);
    EXPECT_EQ(frame_pixel(cell.x + card_size + focus_ring_band() - 1, cell.y - 1), 0x00E6FFu);
    focus_shown = false;
    frames(1);
    EXPECT_EQ(frame_pixel(mid_x, mid_y), centre);
    EXPECT_NE(frame_pixel(cell.x - 1, mid_y), 0x00E6FFu);
    focus_shown = true;

    // Keypad Enter turns the focused card as a click would, Space the next one.
    tap(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(board_cell(1, 0).state, FaceUp);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_SPACE);
    EXPECT_EQ(picks, 2);

    // A mouse click hides the focus.
    left_click(5, 5);
    EXPECT_FALSE(focus_shown);
}

// A menu entry's picture is as tall as the gap to the next entry, so a ring around the whole
// picture would cross the letters below; it hugs the letters instead.
TEST_F(AccessMode, TheRingAroundAMenuEntryLeavesTheOtherEntriesAlone) {
    enter_access_mode(false);
    game_in_progress = true;
    game_state = GameState::MainMenu;
    int top = 0, bottom = 0;
    menu_ink_rows(top, bottom);
    ASSERT_LT(top, bottom);
    for (int item : {FocusStart, FocusContinue, FocusSettings, FocusCredits}) {
        SCOPED_TRACE(item);
        const LayoutEntry& e = layout_table[LayoutStart + item];
        const LayoutEntry& below = layout_table[LayoutStart + item + 1];
        focus_item = item;
        focus_shown = true;
        frames(1);
        // The ring's left band, beside the entry's letters.
        const int band_x = e.x - 4 - 1;
        EXPECT_EQ(frame_pixel(band_x, e.y + (top + bottom) / 2), 0x00E6FFu);
        std::vector<unsigned> with_ring;
        for (int y = below.y + top; y < below.y + bottom; y += 2)
            with_ring.push_back(frame_pixel(band_x, y));
        focus_shown = false;
        frames(1);
        size_t n = 0;
        for (int y = below.y + top; y < below.y + bottom; y += 2, ++n)
            EXPECT_EQ(frame_pixel(band_x, y), with_ring[n]) << "row " << y;
    }
}

TEST_F(AccessMode, AHeldArrowRepeatsAtTheDesktopRate) {
    enter_access_mode(false);
    deal_board();
    game_state = GameState::Playing;
    board_focus = {0, 2};
    focus_shown = true;
    key(SDL_SCANCODE_RIGHT, true);
    frames(1);
    // The desktop's repeats arrive as further presses of the held key.
    key(SDL_SCANCODE_RIGHT, true, true);
    frames(1);
    key(SDL_SCANCODE_RIGHT, true, true);
    frames(1);
    EXPECT_EQ(board_focus.column, 3);
    key(SDL_SCANCODE_RIGHT, false);
    frames(2);
    EXPECT_EQ(board_focus.column, 3);
}

TEST_F(AccessMode, KeysTypedWithinOneFrameAreHeardOnceWhereTheyLed) {
    enter_access_mode(true);
    if (!start_speech()) GTEST_SKIP() << "no speech synthesiser here";
    deal_board();
    game_state = GameState::Playing;
    focus_shown = true;
    frames(1);
    // Three steps in one frame and one step make the same phrase, for the same card.
    double made[2] = {};
    const BoardPlace starts[] = {{2, 2}, {4, 2}};
    for (int i = 0; i < 2; ++i) {
        board_focus = starts[i];
        for (int n = 0; n < (i == 0 ? 3 : 1); ++n) {
            key(SDL_SCANCODE_RIGHT, true);
            key(SDL_SCANCODE_RIGHT, false);
        }
        const double before = speech_seconds_made();
        frames(1);
        made[i] = speech_seconds_made() - before;
        EXPECT_EQ(board_focus.column, 5);
        EXPECT_EQ(last_phrase(), "row 3, card 6, face down");
    }
    EXPECT_GT(made[1], 0);
    // Each phrase is over a second; the synthesiser trims silences a few samples apart.
    EXPECT_NEAR(made[0], made[1], 0.05) << "the cards on the way were spoken too";
}

TEST_F(AccessMode, MenuQuestionsSettingsAndCreditsByKeys) {
    enter_access_mode(false);
    game_in_progress = false;
    game_state = GameState::MainMenu;
    frames(1);
    // The first key shows the focus on START; CONTINUE is skipped while no game runs.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus_item, FocusStart);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus_item, FocusSettings);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(focus_item, FocusStart);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(focus_item, FocusStart) << "no wrapping at the top";
    taps({SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, SDL_SCANCODE_TAB});
    EXPECT_EQ(focus_item, FocusQuit) << "no wrapping at the bottom";
    tap(SDL_SCANCODE_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focus_item, FocusCredits);

    // Credits open with Enter and close with Enter on OK.
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::CreditsScreen);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);

    // The quit question starts on NO; NO returns, YES quits.
    focus_item = FocusQuit;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::QuitQuestion);
    EXPECT_EQ(focus_item, FocusNo);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
    focus_item = FocusQuit;
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(focus_item, FocusYes);
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_TAB, KMOD_RSHIFT);
    EXPECT_EQ(focus_item, FocusYes);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(quit_requested);
    quit_requested = false;

    // START deals; with a game in progress the menu starts on CONTINUE.
    game_state = GameState::MainMenu;
    focus_item = FocusStart;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::Playing);
    EXPECT_TRUE(game_in_progress);
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(focus_item, FocusContinue);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::NewGameQuestion);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(game_state, GameState::Playing);
}

TEST_F(AccessMode, SettingsSelectorsStepAsTheirArrows) {
    enter_access_mode(false);
    game_state = GameState::MainMenu;
    focus_shown = true;
    focus_item = FocusSettings;
    frames(1);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game_state, GameState::SettingsScreen);
    EXPECT_EQ(focus_item, FocusLanguage);
    const int first_row = language_row;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(language_row, first_row + 1);
    EXPECT_EQ(pending_language, language_list[first_row + 1].code);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(language_row, first_row);

    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus_item, FocusMusic);
    const int music = pending_music;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_NE(pending_music, music);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(pending_music, music);

    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus_item, FocusDisplay);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(pending_display_mode, DisplayMode::Fullscreen);
    // The resolution steps only while the working mode is windowed, as its arrows.
    tap(SDL_SCANCODE_DOWN);
    const int row = resolution_row;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(resolution_row, row);
    taps({SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN});
    EXPECT_EQ(pending_display_mode, DisplayMode::Windowed);
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(resolution_row, row > 0 ? row - 1 : 0);

    // Down reaches OK, Right CANCEL; CANCEL keeps the current settings.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(focus_item, FocusOk);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(focus_item, FocusCancel);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(current_display_mode, DisplayMode::Windowed);
    EXPECT_EQ(current_resolution, "1280x720");

    // OK applies: music switched in the settings and kept.
    focus_item = FocusSettings;
    tap(SDL_SCANCODE_RETURN);
    const int32_t music_before = current_music;
    taps({SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN,
          SDL_SCANCODE_DOWN});
    ASSERT_EQ(focus_item, FocusOk);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_NE(current_music != 0, music_before != 0);
}

TEST_F(AccessMode, AWholeBoardClearedWithKeysAlone) {
    enter_access_mode(false);
    game_in_progress = false;
    game_state = GameState::MainMenu;
    frames(1);
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    ASSERT_EQ(game_state, GameState::Playing);
    tap(SDL_SCANCODE_RIGHT);
    // Walk the focus to a card with arrows only (the shortest key route by the game's own step
    // rule), then turn it with Enter.
    auto walk_to = [&](BoardPlace target) {
        const std::vector<SDL_Scancode> route = key_route(board_focus, target);
        for (SDL_Scancode code : route) tap(code);
        ASSERT_EQ(board_focus.column, target.column);
        ASSERT_EQ(board_focus.row, target.row);
        tap(SDL_SCANCODE_RETURN);
    };
    // A wrong pair first: it turns back after the wait, as with the mouse.
    BoardPlace a = board_focus;
    BoardPlace b = {-1, -1};
    for (int c = 0; c < board_columns && b.column < 0; ++c)
        for (int r = 0; r < board_rows && b.column < 0; ++r)
            if (board_cell(c, r).card != board_cell(a.column, a.row).card) b = {c, r};
    walk_to(a);
    walk_to(b);
    EXPECT_EQ(picks, 2);
    frames(90);
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(board_cell(a.column, a.row).state, FaceDown);

    clear_board(walk_to);
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(cards_left, 0);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

TEST_F(AccessMode, TheSpecifiedKeysKeepTheirMeaning) {
    enter_access_mode(false);
    struct Case {
        const char* name;
        GameState from;
        SDL_Scancode key;
        GameState to;
    };
    const Case cases[] = {
        {"Space skips the splash", GameState::Splash, SDL_SCANCODE_SPACE, GameState::Title},
        {"Enter does not skip the title", GameState::Title, SDL_SCANCODE_RETURN, GameState::Title},
        {"Escape leaves the settings", GameState::SettingsScreen, SDL_SCANCODE_ESCAPE,
         GameState::MainMenu},
        {"Space in the menu does nothing", GameState::MainMenu, SDL_SCANCODE_SPACE,
         GameState::MainMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_state = c.from;
        frame_timer = 0;
        focus_shown = true;
        key(c.key, true);
        frames(1);
        key(c.key, false);
        frames(1);
        EXPECT_EQ(game_state, c.to);
    }
}

TEST_F(AccessMode, PhrasesFollowTheFocusTheTurnAndTheLanguage) {
    enter_access_mode(true);
    deal_board();
    game_state = GameState::Playing;
    frames(1);
    board_focus = {3, 1};
    focus_shown = true;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(last_phrase(), "row 2, card 5, face down");

    // Two different pictures: the second card's place and name, then the result. The stock
    // pack names no cards, so each is called by its number.
    const BoardPlace first = board_focus;
    BoardPlace other = {first.column, first.row + 1};
    if (board_cell(other.column, other.row).card == board_cell(first.column, first.row).card)
        other.row += 1;
    tap(SDL_SCANCODE_RETURN);
    const int first_number = board_cell(first.column, first.row).card - 4;
    EXPECT_EQ(last_phrase(), "row 2, card 5, " + card_name(first_number - 1));
    tap(SDL_SCANCODE_DOWN);
    if (other.row == 3) tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_NE(last_phrase().find("no pair"), std::string::npos) << last_phrase();
    frames(90);

    // A found pair says its name and how many are left.
    const BoardPlace partner = place_of(board_cell(first.column, first.row).card, first);
    board_focus = first;
    tap(SDL_SCANCODE_RETURN);
    board_focus = partner;
    focus_shown = true;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_NE(last_phrase().find("a pair: " + card_name(first_number - 1) + ". 23 pairs left"),
              std::string::npos)
        << last_phrase();
    frames(80);

    // The menu entries, and the phrases in another language.
    press(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(last_phrase(), text("tMenuCONTINUE"));
    change_language("de_DE");
    game_state = GameState::Playing;
    frames(1);
    board_focus = {0, 0};
    for (BoardCell& cell : board)
        if (cell.state == Gone) cell.state = FaceDown;
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(last_phrase(), "Reihe 2, Karte 1, verdeckt");
    tap(SDL_SCANCODE_V);
    EXPECT_EQ(last_phrase(), "Sprachausgabe aus");
    EXPECT_FALSE(speech_on);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(last_phrase(), "Sprachausgabe aus") << "nothing is said with speech off";
    change_language("en_GB");
}

// --- Second round: asking before quitting, F1, never silent, the ring's room -----------------

TEST_F(AccessMode, EscapeInTheMenuAsksBeforeQuittingOnlyInTheMode) {
    struct Case {
        const char* name;
        bool mode;
        bool quits;
    };
    const Case cases[] = {
        {"the mouse game quits at once", false, true},
        {"the access mode asks, starting on NO", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mode) enter_access_mode(true);
        game_in_progress = true;
        game_state = GameState::MainMenu;
        frames(1);
        press(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(quit_requested, c.quits);
        quit_requested = false;
        if (!c.mode) continue;
        EXPECT_EQ(game_state, GameState::QuitQuestion);
        EXPECT_EQ(focus_item, FocusNo);
        EXPECT_EQ(last_phrase(), text("tQuestionsQUIT") + " " + text("tMenuNO"));
        // Escape answers NO; the game in progress is kept.
        press(SDL_SCANCODE_ESCAPE);
        EXPECT_EQ(game_state, GameState::MainMenu);
        EXPECT_TRUE(game_in_progress);
        EXPECT_FALSE(quit_requested);
    }
}

TEST_F(AccessMode, F1FromAPlainStartTurnsTheModeOnThenSaysTheKeys) {
    game_state = GameState::MainMenu;
    frames(1);
    ASSERT_FALSE(access_mode);
    tap(SDL_SCANCODE_F1);
    EXPECT_TRUE(access_mode);
    EXPECT_TRUE(speech_on);
    EXPECT_EQ(last_phrase(), text("tSpeechACCESSON"));
    tap(SDL_SCANCODE_F1);
    EXPECT_EQ(last_phrase(), text("tSpeechKEYHELP"));
    // The help is in the game's language.
    change_language("de_DE");
    tap(SDL_SCANCODE_F1);
    EXPECT_NE(last_phrase().find("Eckige Klammern"), std::string::npos) << last_phrase();
    change_language("en_GB");
    // The navigation keys work at once.
    tap(SDL_SCANCODE_DOWN);
    EXPECT_TRUE(focus_shown);
}

// A key that can go no further, or asks for something not there, gives the edge sound; a move
// that moves does not.
TEST_F(AccessMode, EdgesAndUnavailableThingsSound) {
    enter_access_mode(true);
    ASSERT_TRUE(load_edge_sound()) << "the data pack holds the edge sound";
    struct Case {
        const char* name;
        std::function<void()> set_up;
        SDL_Scancode key;
        bool sound;
        std::string said; // "" when not checked
    };
    auto on_board_at = [](BoardPlace p) {
        return [p] {
            game_state = GameState::Playing;
            board_focus = p;
        };
    };
    auto in_settings = [](int item, DisplayMode mode) {
        return [item, mode] {
            game_state = GameState::MainMenu;
            open_settings();
            pending_display_mode = mode;
            focus_item = item;
        };
    };
    const Case cases[] = {
        {"Up on the top row", on_board_at({3, 0}), SDL_SCANCODE_UP, true, ""},
        {"Left on the first card", on_board_at({0, 0}), SDL_SCANCODE_LEFT, true, ""},
        {"Right inside the board", on_board_at({0, 0}), SDL_SCANCODE_RIGHT, false, ""},
        {"Up on NEW GAME",
         [] {
             game_state = GameState::MainMenu;
             focus_item = FocusStart;
         },
         SDL_SCANCODE_UP, true, ""},
        {"Left on YES",
         [] {
             game_state = GameState::QuitQuestion;
             focus_item = FocusYes;
         },
         SDL_SCANCODE_LEFT, true, ""},
        {"Up on the first setting", in_settings(FocusLanguage, DisplayMode::Windowed),
         SDL_SCANCODE_UP, true, ""},
        {"Right at the end of the display modes",
         in_settings(FocusDisplay, DisplayMode::Borderless), SDL_SCANCODE_RIGHT, true, ""},
        {"the resolution while borderless", in_settings(FocusResolution, DisplayMode::Borderless),
         SDL_SCANCODE_RIGHT, true, "only for the windowed display"},
        {"Return on a card already face up",
         [] {
             game_state = GameState::Playing;
             board_focus = {2, 2};
             board_cell(2, 2).state = FaceUp;
         },
         SDL_SCANCODE_RETURN, true, "row 3, card 3, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deal_board();
        picks = 0;
        c.set_up();
        frames(2);
        // The screen just entered has put its focus on its first place; put it back.
        c.set_up();
        focus_shown = true;
        ASSERT_TRUE(frames_until([] { return !edge_sound_playing(); }, 5.0));
        key(c.key, true);
        key(c.key, false);
        run_frame();
        EXPECT_EQ(edge_sound_playing(), c.sound);
        if (!c.said.empty()) {
            EXPECT_EQ(last_phrase().rfind(c.said, 0), 0u) << last_phrase();
        }
    }
    // A face-up card says its picture's name.
    EXPECT_EQ(last_phrase(), "row 3, card 3, " + card_name(board_cell(2, 2).card - 5));
    game_state = GameState::MainMenu;
}

TEST_F(AccessMode, AfterAPairVanishesTheFocusGoesToTheNearestCard) {
    enter_access_mode(true);
    struct Case {
        const char* name;
        std::vector<BoardPlace> gone; // removed before the pair is turned
        BoardPlace expected;
    };
    // The pair is turned at (1, 2) and then (4, 2) (its partner moved there); the focus ends
    // on (4, 2) and moves on from there.
    const Case cases[] = {
        {"the card on the left", {}, {3, 2}},
        {"the nearest one left when the row is empty there",
         {{3, 2}, {5, 2}, {2, 2}, {6, 2}},
         {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        deal_board();
        game_state = GameState::Playing;
        // Put a matching pair at (1, 2) and (4, 2).
        std::swap(board_cell(4, 2).card, board_cell(place_of(board_cell(1, 2).card, {1, 2}).column,
                                                    place_of(board_cell(1, 2).card, {1, 2}).row)
                                             .card);
        for (BoardPlace p : c.gone) board_cell(p.column, p.row).state = Gone;
        cards_left = 48 - int(c.gone.size());
        frames(1);
        board_focus = {1, 2};
        focus_shown = true;
        tap(SDL_SCANCODE_RETURN);
        board_focus = {4, 2};
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(picks, 2);
        const std::string result = last_phrase();
        EXPECT_NE(result.find("a pair"), std::string::npos) << result;
        ASSERT_TRUE(frames_until([] { return picks == 0; }, 5.0));
        EXPECT_EQ(board_focus.column, c.expected.column);
        EXPECT_EQ(board_focus.row, c.expected.row);
        // Said once the result has been heard.
        ASSERT_TRUE(frames_until([] { return !phrase_waiting(); }, 15.0));
        EXPECT_EQ(last_phrase(), "row " + std::to_string(c.expected.row + 1) + ", card " +
                                     std::to_string(c.expected.column + 1) + ", face down");
        // Return there turns that card.
        tap(SDL_SCANCODE_RETURN);
        EXPECT_EQ(board_cell(c.expected.column, c.expected.row).state, FaceUp);
        frames_until([] { return picks == 0; }, 1.0);
        for (BoardCell& cell : board) cell.state = FaceDown;
    }
}

TEST_F(AccessMode, RRepeatsWhereTheFocusIsWithThePairsLeft) {
    enter_access_mode(true);
    deal_board();
    game_state = GameState::Playing;
    cards_left = 20;
    board_focus = {4, 1};
    focus_shown = true;
    frames(1);
    tap(SDL_SCANCODE_R);
    EXPECT_EQ(last_phrase(), "row 2, card 5, face down; 10 pairs left");
    game_state = GameState::QuitQuestion;
    frames(1);
    tap(SDL_SCANCODE_R);
    EXPECT_EQ(last_phrase(), text("tQuestionsQUIT") + " " + text("tMenuNO"));
}

// The last pair's phrase is heard to its end before the well-done screen speaks; a move still
// cuts a move at once.
TEST_F(AccessMode, TheLastPairsPhraseIsHeardWhole) {
    enter_access_mode(true);
    if (!start_speech()) GTEST_SKIP() << "no speech synthesiser here";
    deal_board();
    game_state = GameState::Playing;
    const BoardPlace first = {3, 3};
    const BoardPlace second = place_of(board_cell(3, 3).card, first);
    for (int c = 0; c < board_columns; ++c)
        for (int r = 0; r < board_rows; ++r) board_cell(c, r).state = Gone;
    board_cell(first.column, first.row).state = FaceDown;
    board_cell(second.column, second.row).state = FaceDown;
    cards_left = 2;
    frames(1);
    board_focus = first;
    focus_shown = true;
    tap(SDL_SCANCODE_RETURN);
    board_focus = second;
    const double made_before = speech_seconds_made();
    tap(SDL_SCANCODE_RETURN);
    const std::string pair_phrase = last_phrase();
    ASSERT_NE(pair_phrase.find("a pair"), std::string::npos) << pair_phrase;
    ASSERT_TRUE(speech_playing());
    // The well-done phrase starts no earlier than the pair's phrase lasts (the sound output
    // plays in real time).
    const double pair_seconds = speech_seconds_made() - made_before;
    const uint64_t started = SDL_GetTicks64();
    ASSERT_TRUE(frames_until([&] { return last_phrase() != pair_phrase; }, 15.0));
    const double waited = double(SDL_GetTicks64() - started) / 1000.0;
    EXPECT_GE(waited, pair_seconds - 0.1) << "the pair's phrase was cut";
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(last_phrase(), text("tSpeechWELLDONE"));
}

// The ring around a settings row stays in the room between the rows, at every screen size,
// and every row's ink lies inside the rectangle the ring goes around.
TEST_F(AccessMode, TheSettingsRingNeverCoversAnotherRow) {
    enter_access_mode(false);
    const std::vector<std::string> resolutions = {"1280x720", "1920x1080", "3840x2160"};
    const int row_width = settings_right_control + settings_control_size - settings_label_left;
    for (const std::string& resolution : resolutions) {
        SCOPED_TRACE(resolution);
        reopen_display(DisplayMode::Windowed, resolution);
        focus_game_window();
        game_state = GameState::MainMenu;
        open_settings();
        const int bx = dialog_left(), by = dialog_top();
        const int left = bx + settings_label_left - 20, width = row_width + 40;
        const int top = by + settings_row_top(0) - settings_row_pitch;
        const int height = settings_row_pitch * (settings_row_count + 1);
        focus_shown = false;
        frames(3);
        const std::vector<unsigned> plain = frame_area(left, top, width, height);
        ASSERT_FALSE(plain.empty());
        auto row_of = [&](int y) { // the settings row whose rectangle holds frame row y, or -1
            for (int row = 0; row < settings_row_count; ++row) {
                const int row_top = by + settings_row_top(row);
                if (y >= row_top && y < row_top + settings_row_height) return row;
            }
            return -1;
        };
        // Between the rows nothing but the box's colour: all ink is inside the rectangles.
        for (int y = by + settings_row_top(0); y < by + settings_row_top(settings_row_count - 1);
             ++y) {
            if (row_of(y) >= 0) continue;
            for (int x = bx + settings_label_left; x < bx + settings_label_left + row_width; ++x)
                ASSERT_EQ(plain[size_t(y - top) * width + (x - left)], 0x6CD4C1u)
                    << "ink between the rows at " << x - bx << ", " << y - by;
        }
        for (int item = FocusLanguage; item <= FocusResolution; ++item) {
            SCOPED_TRACE(item);
            focus_item = item;
            focus_shown = true;
            frames(1);
            const std::vector<unsigned> ringed = frame_area(left, top, width, height);
            ASSERT_EQ(ringed.size(), plain.size());
            int changed = 0;
            for (int y = top; y < top + height; ++y) {
                for (int x = left; x < left + width; ++x) {
                    const size_t at = size_t(y - top) * width + (x - left);
                    if (ringed[at] == plain[at]) continue;
                    ++changed;
                    const bool in_rows =
                        x >= bx + settings_label_left && x < bx + settings_label_left + row_width;
                    ASSERT_FALSE(in_rows && row_of(y) >= 0) << "the ring covers row " << row_of(y)
                                                            << " at " << x - bx << ", " << y - by;
                }
            }
            EXPECT_GT(changed, 0) << "no ring drawn";
            // The ring's bright band right above the row.
            EXPECT_EQ(frame_pixel(bx + 300, by + settings_row_top(item) - 1), 0x00E6FFu);
        }
    }
    reopen_display(DisplayMode::Windowed, "1280x720");
    focus_game_window();
    focus_shown = false;
}

// Brief phrases, resolutions in words, the speech rate and volume, all kept in the access
// mode's own file.
TEST_F(AccessMode, BriefPhrasesAndTheSpeechSettingsAreKept) {
    enter_access_mode(true);
    deal_board();
    game_state = GameState::Playing;
    board_focus = {3, 1};
    focus_shown = true;
    frames(1);
    const AccessSettings before = access_settings;
    struct Case {
        SDL_Scancode key;
        std::string said;
    };
    const Case cases[] = {
        {SDL_SCANCODE_B, "brief phrases"},
        {SDL_SCANCODE_RIGHT, "2, 5"},
        {SDL_SCANCODE_RIGHTBRACKET, "rate " + std::to_string(before.speech_rate + 20)},
        {SDL_SCANCODE_LEFTBRACKET, "rate " + std::to_string(before.speech_rate)},
        {SDL_SCANCODE_LEFTBRACKET, "rate " + std::to_string(before.speech_rate - 20)},
        {SDL_SCANCODE_MINUS, "volume 90"},
        {SDL_SCANCODE_EQUALS, "volume 100"},
        {SDL_SCANCODE_EQUALS, "volume 100"},
        {SDL_SCANCODE_MINUS, "volume 90"},
    };
    for (const Case& c : cases) {
        tap(c.key);
        EXPECT_EQ(last_phrase(), c.said) << SDL_GetScancodeName(c.key);
    }
    // A face in brief is its name alone.
    board_cell(4, 1).state = FaceUp;
    tap(SDL_SCANCODE_R);
    tap(SDL_SCANCODE_LEFT);
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(last_phrase(), card_name(board_cell(4, 1).card - 5));

    // Kept in Quillora.access; the preferences file is not touched.
    save_access_mode_settings();
    std::ifstream in(save_dir + "Quillora.access");
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("Brief = 1"), std::string::npos) << file;
    EXPECT_NE(file.find("SpeechVolume = 90"), std::string::npos) << file;
    EXPECT_FALSE(std::filesystem::exists(save_dir + "Quillora.prefs"));
    access_settings = AccessSettings{};
    ASSERT_TRUE(load_access_settings(save_dir));
    EXPECT_TRUE(access_settings.brief);
    EXPECT_EQ(access_settings.speech_volume, 90);
    EXPECT_EQ(access_settings.speech_rate, before.speech_rate - 20);
    access_settings = before;
    access_settings_changed();
    save_access_mode_settings();

    // Resolutions in words; each language's name is said.
    game_state = GameState::MainMenu;
    open_settings();
    frames(1);
    focus_item = FocusResolution;
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(last_phrase(), "Resolution: 1280 by 720");
    tap(SDL_SCANCODE_ESCAPE);
}

// Stepping the language selector says each language's name in that language's own voice; the
// next phrase is in the game language's voice again. Told by the length of the speech made.
TEST_F(AccessMode, EachLanguageNameIsSaidInItsOwnVoice) {
    enter_access_mode(true);
    if (!start_speech()) GTEST_SKIP() << "no speech synthesiser here";
    game_state = GameState::MainMenu;
    open_settings();
    frames(1);
    focus_item = FocusLanguage;
    focus_shown = true;
    const int row = language_index("de_DE");
    ASSERT_GT(row, 0);
    language_row = row - 1;
    auto seconds_of = [](const std::function<void()>& speak) {
        const double before = speech_seconds_made();
        speak();
        return speech_seconds_made() - before;
    };
    const double own = seconds_of([&] { tap(SDL_SCANCODE_RIGHT); });
    ASSERT_EQ(last_phrase(), language_list[row].name);
    const double english = seconds_of([&] { say(language_list[row].name); });
    // A voice's phrase may vary by a few samples from one time to the next.
    EXPECT_GT(std::abs(own - english), 0.02)
        << "the name was said in the game language's voice (" << own << " s)";
    EXPECT_NEAR(seconds_of([&] { say(language_list[row].name); }), english, 0.005)
        << "the game language's voice did not come back";
    cancel_settings();
    frames(1);
}

TEST_F(AccessMode, TheCreditsAreReadLineByLineOnReturn) {
    enter_access_mode(true);
    game_state = GameState::CreditsScreen;
    frames(1);
    focus_shown = true;
    const std::vector<std::string> lines = credits_lines();
    ASSERT_EQ(lines.size(), 13u);
    for (const std::string& line : lines) {
        tap(SDL_SCANCODE_RETURN);
        EXPECT_EQ(last_phrase(), line);
        EXPECT_EQ(game_state, GameState::CreditsScreen);
    }
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(last_phrase(), "end of the credits. OK");
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(last_phrase(), lines.back());
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

// The relative luminance of a colour in frame_pixel's form, as contrast ratios use it.
double luminance(unsigned colour) {
    auto channel = [](unsigned value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
           0.0722 * channel((colour >> 16) & 0xFF);
}

double contrast(unsigned a, unsigned b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text on the screen: its most frequent colour is the background, its ink
// the pixel standing out most from it (the core of a letter). Sets ink to that pixel.
double text_contrast(const std::vector<unsigned>& pixels, unsigned& ink) {
    std::map<unsigned, int> count;
    for (unsigned p : pixels) ++count[p];
    unsigned background = 0;
    int most = 0;
    for (const auto& [colour, n] : count)
        if (n > most) {
            most = n;
            background = colour;
        }
    double best = 1.0;
    ink = background;
    for (const auto& [colour, n] : count)
        if (contrast(colour, background) > best) {
            best = contrast(colour, background);
            ink = colour;
        }
    return best;
}

// H switches the texts to dark colours that stand at least 4.5:1 against their background,
// measured on the rendered menu and settings; the inactive CONTINUE stays told apart; a second
// H gives back exactly the frame of before.
TEST_F(AccessMode, HighContrastTextsAreReadableFromTheirPixels) {
    enter_access_mode(true);
    game_in_progress = false;
    game_state = GameState::MainMenu;
    frames(2);
    const std::string before = frame_bytes();
    auto entry_pixels = [](int entry, int height) {
        const LayoutEntry& e = layout_table[entry];
        return frame_area(e.x, e.y, e.width, height);
    };
    unsigned ink = 0;
    const double specified = text_contrast(entry_pixels(LayoutStart, 80), ink);
    tap(SDL_SCANCODE_H);
    EXPECT_EQ(last_phrase(), "high contrast on");
    frames(1);
    struct Case {
        const char* name;
        int entry;
        int height;
    };
    const Case menu[] = {{"START", LayoutStart, 80},
                         {"SETTINGS", LayoutSettings, 80},
                         {"CREDITS", LayoutCredits, 80},
                         {"QUIT", LayoutQuit, 80}};
    unsigned active_ink = 0;
    for (const Case& c : menu) {
        SCOPED_TRACE(c.name);
        EXPECT_GE(text_contrast(entry_pixels(c.entry, c.height), active_ink), 4.5);
    }
    unsigned inactive_ink = 0;
    const double inactive = text_contrast(entry_pixels(LayoutContinue, 80), inactive_ink);
    EXPECT_GE(inactive, 4.5) << "the inactive CONTINUE";
    EXPECT_GE(contrast(active_ink, inactive_ink), 1.5) << "CONTINUE's inactive look is lost";
    std::printf("[ contrast  ] START %.1f:1 before, %.1f:1 in high contrast; inactive CONTINUE "
                "%.1f:1\n",
                specified, contrast(active_ink, 0x6CD4C1u), inactive);
    // The settings: labels, selectors and buttons.
    open_settings();
    frames(2);
    const int bx = dialog_left(), by = dialog_top();
    for (int row = 0; row < settings_row_count; ++row) {
        SCOPED_TRACE(row);
        const int y = by + settings_row_top(row);
        EXPECT_GE(text_contrast(frame_area(bx + settings_label_left, y, 180, 30), ink), 4.5);
        if (row != RowMusic) {
            EXPECT_GE(text_contrast(frame_area(bx + settings_selector_left, y, 280, 30), ink), 4.5);
        }
    }
    EXPECT_GE(text_contrast(entry_pixels(LayoutSettingsOk, 40), ink), 4.5);
    // The ring in its high-contrast look: black inside, white outside.
    focus_item = FocusOk;
    focus_shown = true;
    frames(1);
    const LayoutEntry& ok = layout_table[LayoutSettingsOk];
    int top = 0, bottom = 0;
    button_ink_rows(top, bottom);
    EXPECT_EQ(frame_pixel(ok.x - 4 - 1, ok.y + (top + bottom) / 2), 0x000000u);
    cancel_settings();
    focus_shown = false;
    frames(1);
    tap(SDL_SCANCODE_H);
    EXPECT_EQ(last_phrase(), "high contrast off");
    frames(2);
    EXPECT_EQ(frame_bytes(), before) << "the specified look did not come back";
}

// --- Speech above the music, heard through SDL's disk audio driver ----------------------------

// The sound output written by the disk driver while `play` runs, as 16-bit stereo samples.
std::vector<int16_t> record_output(const std::string& file, const std::function<void()>& play) {
    release_sound();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    std::vector<int16_t> samples;
    if (init_sound()) {
        load_music();
        play();
        release_sound();
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        samples.resize(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    }
    std::filesystem::remove(file);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    init_sound();
    load_music();
    return samples;
}

double rms(const int16_t* samples, size_t count) {
    double sum = 0;
    for (size_t i = 0; i < count; ++i) sum += double(samples[i]) * samples[i];
    return count ? std::sqrt(sum / double(count)) : 0;
}

// The phrase is heard at least 10 dB above the music while it plays, at full and at a low
// speech volume. One recording has the music and the phrase, the other the phrase alone, which
// gives the phrase's level and its pauses between words; in those pauses the mixed recording
// holds the music alone, dipped under the phrase.
TEST_F(AccessMode, SpeechStandsTenDecibelsAboveTheMusic) {
    enter_access_mode(true);
    if (!start_speech()) GTEST_SKIP() << "no speech synthesiser here";
    const std::string words = "row 3, card 7, face down";
    const std::string file = std::filesystem::temp_directory_path() /
                             ("access-level-" + std::to_string(getpid()) + ".raw");
    for (int volume : {100, 30}) {
        SCOPED_TRACE(volume);
        tune_speech(access_settings.speech_rate, volume);
        auto speak_and_wait = [&] {
            say(words);
            frames_until([] { return !speech_playing(); }, 10.0);
            SDL_Delay(200);
        };
        const std::vector<int16_t> alone = record_output(file, speak_and_wait);
        const std::vector<int16_t> mixed = record_output(file, [&] {
            // The disk driver writes silence for a while after it opens.
            play_sound(0, 1);
            SDL_Delay(1500);
            speak_and_wait();
        });
        size_t start = 0;
        while (start < alone.size() && alone[start] == 0) ++start;
        size_t end = alone.size();
        while (end > start && alone[end - 1] == 0) --end;
        ASSERT_GT(end - start, size_t(44100)) << "the phrase was not heard alone";
        const size_t length = end - start;
        // Where the phrase sounds in the mixed recording: the offset at which subtracting a loud
        // stretch of the lone phrase leaves the least.
        const size_t probe = start + length / 3 - length / 3 % 2, probe_length = 8192;
        double least_probe = -1;
        size_t at = 0;
        for (size_t k = 0; k + length <= mixed.size(); k += 16) {
            double sum = 0;
            for (size_t i = 0; i < probe_length; i += 4) {
                const double d = double(mixed[k + probe - start + i]) - alone[probe + i];
                sum += d * d;
            }
            if (least_probe < 0 || sum < least_probe) {
                least_probe = sum;
                at = k;
            }
        }
        // The music under the phrase, heard in its pauses between words: the stretches of at
        // least 0.1 s where the lone phrase is silent, less a margin at either side.
        constexpr size_t pause = 8820, margin = 2048;
        double dipped_sum = 0;
        size_t dipped_count = 0;
        for (size_t i = start; i < end;) {
            size_t j = i;
            while (j < end && alone[j] == 0) ++j;
            if (j - i >= pause) {
                for (size_t k = i + margin; k < j - margin; ++k) {
                    dipped_sum += double(mixed[at + k - start]) * mixed[at + k - start];
                    ++dipped_count;
                }
            }
            i = j + 1;
        }
        ASSERT_GT(dipped_count, 0u) << "the phrase has no pause to hear the music in";
        const double least = std::sqrt(dipped_sum / double(dipped_count));
        ASSERT_GE(at, size_t(44100)) << "no music before the phrase";
        const double speech = rms(alone.data() + start, length);
        const double music = rms(mixed.data() + at - 44100, 22050);
        ASSERT_GT(music, 100.0) << "the music is not playing";
        const double above = 20 * std::log10(speech / std::max(least, 1.0));
        std::printf("[ level     ] volume %d: speech %.1f dBFS, music %.1f dBFS, dipped %.1f dBFS, "
                    "speech %.1f dB above it\n",
                    volume, 20 * std::log10(speech / 32768), 20 * std::log10(music / 32768),
                    20 * std::log10(least / 32768), above);
        EXPECT_GE(above, 10.0);
    }
    tune_speech(access_settings.speech_rate, access_settings.speech_volume);
}

// --- The controller, through SDL's virtual joystick ---------------------------------------------

class VirtualPad {
  public:
    VirtualPad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Quillora test pad";
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { detach(); }
    void detach() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
    bool ready() const { return joystick != nullptr; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis a, int16_t value) {
        SDL_JoystickSetVirtualAxis(joystick, a, value);
    }

  private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(AccessMode, AControllerPluggedInPlaysAndMayLeaveMidTurn) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ready()) << SDL_GetError();
    game_in_progress = false;
    game_state = GameState::MainMenu;
    frames(2);
    ASSERT_TRUE(gamepad_connected());
    EXPECT_TRUE(access_mode) << "a connected controller turns the mode on";

    auto press = [&](SDL_GameControllerButton b) {
        pad.button(b, true);
        frames(1);
        pad.button(b, false);
        frames(1);
    };
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_TRUE(focus_shown);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game_state, GameState::Playing);

    // The stick beyond its dead zone moves once, then repeats while held; inside it, nothing.
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    board_focus = {0, 0};
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 8000);
    frames(3);
    EXPECT_EQ(board_focus.column, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
    frames(1);
    EXPECT_EQ(board_focus.column, 1);
    SDL_Delay(450);
    frames(1);
    EXPECT_EQ(board_focus.column, 2);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    frames(1);

    // A turns the focused card; the pad leaves before the second card.
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(picks, 1);
    const BoardCell turned = board_cell(board_focus.column, board_focus.row);
    testing::internal::CaptureStderr();
    pad.detach();
    frames(3);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(gamepad_connected());
    EXPECT_NE(said.find("unplugged"), std::string::npos) << said;
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(turned.state, FaceUp);
    EXPECT_EQ(game_state, GameState::Playing);
    // The keyboard goes on where the pad left off.
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(picks, 2);

    // Plugged in again: Start opens the menu, B acts as Escape.
    VirtualPad again;
    ASSERT_TRUE(again.ready());
    frames(2);
    again.button(SDL_CONTROLLER_BUTTON_START, true);
    frames(1);
    again.button(SDL_CONTROLLER_BUTTON_START, false);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
    focus_item = FocusSettings;
    again.button(SDL_CONTROLLER_BUTTON_A, true);
    frames(1);
    again.button(SDL_CONTROLLER_BUTTON_A, false);
    frames(1);
    EXPECT_EQ(game_state, GameState::SettingsScreen);
    again.button(SDL_CONTROLLER_BUTTON_B, true);
    frames(1);
    again.button(SDL_CONTROLLER_BUTTON_B, false);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

// With a controller: plugging and unplugging are said, B in the menu asks before quitting, and
// Start in the menu starts a game or continues the one in progress.
TEST_F(AccessMode, TheControllerIsHeardAndStartAndBActInTheMenu) {
    enter_access_mode(true);
    game_in_progress = false;
    game_state = GameState::MainMenu;
    frames(1);
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(pad->ready()) << SDL_GetError();
    frames(2);
    EXPECT_EQ(last_phrase(), "controller connected");
    auto press = [&](SDL_GameControllerButton b) {
        pad->button(b, true);
        frames(1);
        pad->button(b, false);
        frames(1);
    };
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game_state, GameState::QuitQuestion);
    EXPECT_EQ(focus_item, FocusNo);
    EXPECT_FALSE(quit_requested);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game_state, GameState::MainMenu);
    // Start with no game in progress: a new deal.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game_state, GameState::Playing);
    EXPECT_TRUE(game_in_progress);
    board_focus = {2, 2};
    focus_shown = true;
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(picks, 1);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game_state, GameState::MainMenu);
    // With one in progress: CONTINUE, the turned card still up.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game_state, GameState::Playing);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(board_cell(2, 2).state, FaceUp);
    pad.reset();
    frames(3);
    EXPECT_EQ(last_phrase(), "controller unplugged");
}

// A player with a controller and nothing else: Start leaves the splash and the title, the d-pad
// and A choose NEW GAME, walk to every pair and turn it, and A leaves the well-done screen. No
// key or mouse event reaches the game.
TEST_F(AccessMode, AWholeGameWonWithTheControllerAlone) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ready()) << SDL_GetError();
    game_in_progress = false;
    game_state = GameState::Splash;
    frame_timer = 0;
    frames(2);
    ASSERT_TRUE(access_mode) << "the controller alone turns the mode on";

    auto press = [&](SDL_GameControllerButton b) {
        pad.button(b, true);
        frames(1);
        pad.button(b, false);
        frames(1);
    };
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(game_state, GameState::MainMenu);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(focus_shown);
    ASSERT_EQ(focus_item, FocusStart);
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game_state, GameState::Playing);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_TRUE(focus_shown);

    auto pad_button = [](SDL_Scancode arrow) {
        switch (arrow) {
        case SDL_SCANCODE_UP:
            return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case SDL_SCANCODE_DOWN:
            return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case SDL_SCANCODE_LEFT:
            return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        default:
            return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        }
    };
    auto turn = [&](BoardPlace target) {
        for (SDL_Scancode arrow : key_route(board_focus, target)) press(pad_button(arrow));
        ASSERT_EQ(board_focus.column, target.column);
        ASSERT_EQ(board_focus.row, target.row);
        press(SDL_CONTROLLER_BUTTON_A);
    };
    clear_board(turn);
    EXPECT_EQ(game_state, GameState::WellDone);
    EXPECT_EQ(cards_left, 0);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

// What a player who cannot see the screen hears of a card: its place and, when known, its
// picture's name and the result of the turn.
struct Heard {
    bool card = false;
    int row = 0, column = 0;
    std::string name; // empty while face down
    bool pair = false, no_pair = false;
};

Heard hear(const std::string& words) {
    Heard h;
    int row = 0, column = 0, used = 0;
    if (std::sscanf(words.c_str(), "row %d, card %d, %n", &row, &column, &used) != 2 || used == 0)
        return h;
    h.card = true;
    h.row = row;
    h.column = column;
    const std::string rest = words.substr(used);
    const size_t stop = rest.find(". ");
    const std::string name = rest.substr(0, stop);
    if (name != "face down") h.name = name;
    if (stop != std::string::npos) {
        h.pair = rest.find(". a pair: ", stop) == stop;
        h.no_pair = rest.find(". no pair", stop) == stop;
    }
    return h;
}

// A player who cannot see the screen: from the splash to the well-done screen with the keys,
// knowing only the phrases the game speaks. The player learns the board by walking it, then
// turns unknown cards and pairs up the names it has heard.
TEST_F(AccessMode, AWholeGameWonByEar) {
    enter_access_mode(true);
    game_in_progress = false;
    game_state = GameState::Splash;
    frame_timer = 0;
    frames(1);

    press(SDL_SCANCODE_SPACE);
    press(SDL_SCANCODE_SPACE);
    EXPECT_EQ(last_phrase(), text("tMenuSTART")) << "the menu says its first entry";
    tap(SDL_SCANCODE_DOWN);
    ASSERT_EQ(last_phrase(), text("tMenuSTART"));
    tap(SDL_SCANCODE_RETURN);
    Heard at = hear(last_phrase());
    ASSERT_TRUE(at.card) << "the board says where the focus is: " << last_phrase();

    // One key, and where the focus is now as said by the game.
    auto step = [&](SDL_Scancode arrow) {
        tap(arrow);
        const Heard now = hear(last_phrase());
        if (now.card) at = now;
        return now;
    };
    auto walk_to_end = [&](SDL_Scancode arrow) {
        for (int guard = 0; guard < 20; ++guard) {
            const Heard before = at;
            step(arrow);
            if (at.row == before.row && at.column == before.column) return;
        }
    };

    // Learn the board: to the top-left card, then row by row in a snake.
    std::map<std::pair<int, int>, std::string> names; // "" while unheard
    auto note = [&] { names.try_emplace({at.row, at.column}, at.name); };
    walk_to_end(SDL_SCANCODE_UP);
    walk_to_end(SDL_SCANCODE_LEFT);
    note();
    for (bool rightwards = true;; rightwards = !rightwards) {
        for (int guard = 0; guard < 20; ++guard) {
            const Heard before = at;
            step(rightwards ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT);
            if (at.row == before.row && at.column == before.column) break;
            note();
        }
        const int row = at.row;
        step(SDL_SCANCODE_DOWN);
        if (at.row == row) break;
        note();
    }
    ASSERT_EQ(names.size(), 48u) << "every card heard once";

    // Walks to a place heard before as a listener would: it remembers where each key led from
    // each place on this walk, tries the keys toward the target first, and when every key of
    // the place it stands on has been tried, goes along the moves it knows to the nearest place
    // with a key not yet tried. It so reaches every place it can reach, however removed cards
    // bend the way.
    auto walk_to = [&](std::pair<int, int> target) {
        using Place = std::pair<int, int>;
        constexpr SDL_Scancode arrows[] = {SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_LEFT,
                                           SDL_SCANCODE_RIGHT};
        std::map<std::pair<Place, int>, Place> led;
        auto untried = [&](Place from) {
            std::vector<SDL_Scancode> order;
            if (target.first < from.first) order.push_back(SDL_SCANCODE_UP);
            if (target.first > from.first) order.push_back(SDL_SCANCODE_DOWN);
            if (target.second < from.second) order.push_back(SDL_SCANCODE_LEFT);
            if (target.second > from.second) order.push_back(SDL_SCANCODE_RIGHT);
            for (SDL_Scancode k : arrows)
                if (std::find(order.begin(), order.end(), k) == order.end()) order.push_back(k);
            for (SDL_Scancode k : order)
                if (!led.count({from, static_cast<int>(k)})) return k;
            return SDL_SCANCODE_UNKNOWN;
        };
        auto press = [&](SDL_Scancode k) {
            const Place from = {at.row, at.column};
            step(k);
            led[{from, static_cast<int>(k)}] = {at.row, at.column};
        };
        for (int guard = 0; guard < 2000; ++guard) {
            const Place here = {at.row, at.column};
            if (here == target) return true;
            const SDL_Scancode k = untried(here);
            if (k != SDL_SCANCODE_UNKNOWN) {
                press(k);
                continue;
            }
            // The first key of the shortest known way to the target or to a place with a key
            // not yet tried.
            std::map<Place, SDL_Scancode> first_key = {{here, SDL_SCANCODE_UNKNOWN}};
            std::vector<Place> queue = {here};
            SDL_Scancode go = SDL_SCANCODE_UNKNOWN;
            for (size_t i = 0; i < queue.size() && go == SDL_SCANCODE_UNKNOWN; ++i) {
                for (SDL_Scancode a : arrows) {
                    auto move = led.find({queue[i], static_cast<int>(a)});
                    if (move == led.end() || first_key.count(move->second)) continue;
                    const SDL_Scancode via = i == 0 ? a : first_key[queue[i]];
                    first_key[move->second] = via;
                    if (move->second == target || untried(move->second) != SDL_SCANCODE_UNKNOWN) {
                        go = via;
                        break;
                    }
                    queue.push_back(move->second);
                }
            }
            if (go == SDL_SCANCODE_UNKNOWN) return false;
            press(go);
        }
        return false;
    };
    // Turns the card at a place and returns what the game said of it.
    auto turn = [&](std::pair<int, int> place) {
        EXPECT_TRUE(walk_to(place)) << place.first << "," << place.second;
        Heard said;
        // Enter first shows a hidden focus and says where it is; the next one turns.
        for (int tries = 0; tries < 2 && said.name.empty(); ++tries) {
            tap(SDL_SCANCODE_RETURN);
            said = hear(last_phrase());
        }
        EXPECT_FALSE(said.name.empty()) << last_phrase();
        names[place] = said.name;
        return said;
    };
    auto unheard = [&](std::pair<int, int> besides) {
        for (const auto& [place, name] : names)
            if (name.empty() && place != besides) return place;
        return std::pair<int, int>{-1, -1};
    };
    auto partner = [&](std::pair<int, int> of) {
        for (const auto& [place, name] : names)
            if (place != of && !name.empty() && name == names[of]) return place;
        return std::pair<int, int>{-1, -1};
    };
    auto after_turn = [&](const Heard& second, std::pair<int, int> a, std::pair<int, int> b) {
        EXPECT_TRUE(second.pair || second.no_pair) << last_phrase();
        if (second.pair) {
            names.erase(a);
            names.erase(b);
        }
        frames(90);
    };

    int turns = 0;
    while (!names.empty() && turns++ < 100) {
        // A pair whose both names were heard before, else a card never heard.
        std::pair<int, int> first = {-1, -1};
        for (const auto& [place, name] : names)
            if (!name.empty() && partner(place).first >= 0) {
                first = place;
                break;
            }
        if (first.first < 0) first = unheard({-1, -1});
        ASSERT_GE(first.first, 0);
        turn(first);
        std::pair<int, int> second = partner(first);
        if (second.first < 0) second = unheard(first);
        ASSERT_GE(second.first, 0);
        after_turn(turn(second), first, second);
    }
    EXPECT_TRUE(names.empty()) << "all pairs found in " << turns << " turns";
    // The well-done phrase follows once the last pair's phrase has been heard whole.
    EXPECT_TRUE(frames_until([] { return !phrase_waiting(); }, 15.0))
        << "the well-done phrase never started";
    EXPECT_EQ(last_phrase(), "Well done! You found all the pairs.");
    std::printf("[ by ear    ] %d turns, %.1f s of speech made\n", turns, speech_seconds_made());
    EXPECT_EQ(game_state, GameState::WellDone);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(last_phrase(), text("tMenuSTART"));
}

} // namespace
