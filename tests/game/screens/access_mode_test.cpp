// The access mode on the real game: navigation keys and the controller reach the game as real
// SDL events through the main loop's frames, on the real content at 1280 x 720. Without the mode
// the same keys must leave every screen exactly as it was.

#include "game/flow/access_mode.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/content/card_names.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/focus_ring.h"
#include "game/flow/main_loop.h"
#include "game/flow/spoken_feedback.h"
#include "game/flow/settings_screen.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "screens_fixture.h"

namespace {

constexpr int grab_slot = 4;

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
    if (!grab_screen_to_sprite(grab_slot, 0, 0, screen_width, screen_height)) return "";
    const std::filesystem::path png = std::filesystem::temp_directory_path() /
                                      ("access-frame-" + std::to_string(getpid()) + ".png");
    save_sprite_png(grab_slot, png.string());
    free_sprite(grab_slot);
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
              SDL_SCANCODE_TAB, SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_V}) {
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

TEST_F(AccessMode, BoardArrowsSkipRemovedCardsAndStopAtTheEdge) {
    enter_access_mode(false);
    deal_board();
    game_state = GameState::Playing;
    frames(1);
    struct Case {
        const char* name;
        BoardPlace from;
        std::vector<BoardPlace> gone;
        SDL_Scancode key;
        BoardPlace to;
    };
    const Case cases[] = {
        {"right one cell", {2, 3}, {}, SDL_SCANCODE_RIGHT, {3, 3}},
        {"up one cell", {2, 3}, {}, SDL_SCANCODE_UP, {2, 2}},
        {"left edge stays", {0, 1}, {}, SDL_SCANCODE_LEFT, {0, 1}},
        {"bottom edge stays", {4, 5}, {}, SDL_SCANCODE_DOWN, {4, 5}},
        {"skips a removed pair in the row", {1, 0}, {{2, 0}, {3, 0}}, SDL_SCANCODE_RIGHT, {4, 0}},
        {"skips removed cards in the column", {5, 5}, {{5, 4}, {5, 3}}, SDL_SCANCODE_UP, {5, 2}},
        {"an empty rest of the row reaches the nearest row",
         {5, 2},
         {{6, 2}, {7, 2}},
         SDL_SCANCODE_RIGHT,
         {6, 1}},
        {"nothing left that way stays",
         {6, 0},
         {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}},
         SDL_SCANCODE_RIGHT,
         {6, 0}},
        {"Tab goes right", {2, 2}, {}, SDL_SCANCODE_TAB, {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (BoardCell& cell : board) cell.state = FaceDown;
        for (BoardPlace p : c.gone) board_cell(p.column, p.row).state = Gone;
        board_focus = c.from;
        focus_shown = true;
        tap(c.key);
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
    EXPECT_EQ(last_phrase(), "Well done! You found all the pairs.");
    EXPECT_EQ(game_state, GameState::WellDone);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(last_phrase(), text("tMenuSTART"));
}

} // namespace
