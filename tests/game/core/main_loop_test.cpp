// The main loop, frame by frame, on real SDL with its offscreen video and dummy audio drivers:
// timers, keys, window events, the inactive screen and the per-frame card logic. Input reaches
// the game as real SDL events pushed into SDL's queue, where the platform's event pump reads it.
#include "game/flow/main_loop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "game/config/screenshot.h"
#include "game/content/display.h"
#include "game/content/sprite_slots.h"
#include "game/flow/access_mode.h"
#include "game/flow/board.h"
#include "game/flow/frame_needs.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "platform/speech/screen_reader.h"
#include "temp_folder.h"
#include "tests/platform/speech/silent_bus.h"

namespace {

// One second of 16-bit mono silence as a WAV file: enough for a looping music.
std::vector<unsigned char> silent_wav() {
    // One second at 8000 samples a second gives 8000 samples of two bytes each, so the data chunk
    // holds 16000 zero bytes.
    const uint32_t rate = 8000, samples = rate, data = samples * 2;
    std::vector<unsigned char> b;
    auto put = [&](const void* p, size_t n) {
        b.insert(b.end(), static_cast<const unsigned char*>(p),
                 static_cast<const unsigned char*>(p) + n);
    };
    auto u32 = [&](uint32_t v) { put(&v, 4); };
    auto u16 = [&](uint16_t v) { put(&v, 2); };
    // The RIFF size counts everything after its own field: the 4-byte WAVE tag, the 24-byte fmt
    // chunk and the 8-byte data header make 36, plus 16000 data bytes gives 16036.
    put("RIFF", 4), u32(36 + data), put("WAVE", 4);
    // fmt chunk of 16 bytes: PCM format 1, one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes a frame, 16 bits a sample.
    put("fmt ", 4), u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    put("data", 4), u32(data);
    // Zeroed 16-bit PCM samples are silence.
    b.resize(b.size() + data, 0);
    return b;
}

// ASSERT_TRUE returns from this void helper on failure, so a sprite that cannot be made skips the
// drawing without stopping the calling test.
void fill_sprite(int slot, int width, int height, uint32_t colour) {
    ASSERT_TRUE(create_sprite(slot, width, height));
    ASSERT_TRUE(begin_drawing(sprite_drawing_target(slot)));
    draw_box(0, 0, width, height, colour);
    end_drawing();
}

// The SDL window that the game's display lives in, found by its title.
SDL_Window* game_sdl_window() {
    // Asks SDL for each window id from 1 to 255 and takes the first whose title matches the game's
    // window title.
    for (uint32_t id = 1; id < 256; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id))
            if (game_window_title() == SDL_GetWindowTitle(w)) return w;
    return nullptr;
}

// Every test shares one SDL session and one loaded sound; each gets a freshly opened display and
// reset program state.
class MainLoop : public ::testing::Test {
  protected:
    TempFolder temp;
    SDL_Window* window = nullptr;

    // Runs once for the whole suite, so sound 0 stays loaded across tests and is only stopped,
    // never unloaded, between them.
    static void SetUpTestSuite() {
        ASSERT_TRUE(init_sprites());
        ASSERT_TRUE(init_keyboard());
        ASSERT_TRUE(init_mouse());
        ASSERT_TRUE(init_sound());
        const std::vector<unsigned char> wav = silent_wav();
        ASSERT_TRUE(load_sound(0, wav.data(), wav.size()));
    }

    void SetUp() override { open(DisplayMode::Windowed); }

    // Closing the display here lets the next SetUp open a new one; tests that reopen in another
    // mode close the windowed one first themselves.
    void TearDown() override {
        stop_sound(0);
        close_display();
    }

    // Opens a small display in the mode with the full-screen pictures as plain colours,
    // starts the music and gives the window the focus, as after start-up.
    void open(DisplayMode mode) {
        // Clears the globals a previous test left behind before the display is set up from them.
        reset_program_state();
        game_dir = temp.folder();
        // Saves land in the temporary folder, where the screenshot test looks for its PNG.
        save_dir = temp.folder();
        current_display_mode = mode;
        current_resolution = "320x240";
        screen_width = 320;
        screen_height = 240;
        fill_board();
        ASSERT_TRUE(open_display());
        show_game_window();
        fill_sprite(background_sprite, 320, 240, 0x000000FFu);
        fill_sprite(title_sprite, 320, 240, 0x0000FF00u);
        fill_sprite(splash_sprite, 320, 240, 0x00FF0000u);
        window = game_sdl_window();
        ASSERT_NE(window, nullptr);
        // Pushed before the first frame so that frame sees an active window; an inactive screen
        // stands still and would not count the splash.
        window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
        ASSERT_TRUE(play_sound(0, 1));
        // Records the music as on, matching sound 0 playing; the M key tests expect it to go to 0
        // and back.
        current_music = 1;
        // This frame reads the focus event from the queue; frame_timer is then cleared so every
        // test counts the splash from zero.
        frames(1);
        ASSERT_EQ(game_state, GameState::Splash);
        frame_timer = 0;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) run_frame();
    }

    // Only queues the event: nothing changes until the next run_frame pumps SDL's events.
    void window_event(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = what;
        SDL_PushEvent(&e);
    }

    // Sets only the scancode, which is what the game's keyboard input is expected to read.
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(window);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    // The default position lies inside even the small 320x240 window.
    void button(uint8_t which, bool down, int x = 10, int y = 10) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = which;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    // Keys go down in one frame and up in the next, as a player's keys do.
    void press(std::initializer_list<SDL_Scancode> codes) {
        // The game acts on the release, so a press takes both frames before its effect shows.
        for (SDL_Scancode c : codes) key(c, true);
        frames(1);
        for (SDL_Scancode c : codes) key(c, false);
        frames(1);
    }

    // An event the game ignores, which still ends a wait for input.
    void wake() {
        // SDL_USEREVENT carries nothing the game handles.
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }

    // Runs frames as main_loop does, each after the wait of a still screen.
    void paced_frames(int n) {
        // The wait returns only when the screen is not still or an event comes, so these frames
        // keep the loop's own pace.
        for (int i = 0; i < n; ++i) {
            wait_while_still();
            run_frame();
        }
    }

    // Down and up are both queued before one frame, so they are handled in the same frame.
    void click(uint8_t which) {
        button(which, true);
        button(which, false);
        frames(1);
    }
};

TEST_F(MainLoop, SplashShowsFor101FramesAndTitleFor100) {
    // The frame counted in open() is not part of the splash's time.
    frames(100);
    // After 100 counted frames the splash still shows; the 101st moves to the title.
    EXPECT_EQ(game_state, GameState::Splash);
    frames(1);
    EXPECT_EQ(game_state, GameState::Title);
    frames(99);
    EXPECT_EQ(game_state, GameState::Title);
    // The title's 100th frame moves to the menu and restarts frame_timer at 0.
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
    EXPECT_EQ(frame_timer, 0);
}

TEST_F(MainLoop, EscapeAndSpace) {
    struct Case {
        const char* name;
        GameState from;
        std::vector<SDL_Scancode> keys;
        GameState to;
        bool quits;
    };
    const auto esc = SDL_SCANCODE_ESCAPE, space = SDL_SCANCODE_SPACE;
    const Case cases[] = {
        {"Escape skips the splash", GameState::Splash, {esc}, GameState::Title, false},
        {"Space skips the splash", GameState::Splash, {space}, GameState::Title, false},
        {"both lead through the title",
         GameState::Splash,
         {esc, space},
         GameState::MainMenu,
         false},
        {"Escape skips the title", GameState::Title, {esc}, GameState::MainMenu, false},
        {"Space skips the title", GameState::Title, {space}, GameState::MainMenu, false},
        {"Escape in the menu quits", GameState::MainMenu, {esc}, GameState::MainMenu, true},
        {"Space in the menu", GameState::MainMenu, {space}, GameState::MainMenu, false},
        {"Escape while playing", GameState::Playing, {esc}, GameState::MainMenu, false},
        {"Space while playing", GameState::Playing, {space}, GameState::Playing, false},
        {"Escape in a question", GameState::QuitQuestion, {esc}, GameState::MainMenu, false},
        {"Escape in the new-game question",
         GameState::NewGameQuestion,
         {esc},
         GameState::MainMenu,
         false},
        {"Escape in the settings", GameState::SettingsScreen, {esc}, GameState::MainMenu, false},
        {"Escape in the credits", GameState::CreditsScreen, {esc}, GameState::MainMenu, false},
        {"Escape after the last pair", GameState::WellDone, {esc}, GameState::MainMenu, false},
    };
    // The cases share one running game, so state, timer and quit flag are set again for each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_state = c.from;
        frame_timer = 0;
        quit_requested = false;
        // All keys of a case go down in the same frame; in the Esc-and-Space case the two releases
        // count as two skips, splash to title to menu.
        for (SDL_Scancode k : c.keys) key(k, true);
        frames(1);
        for (SDL_Scancode k : c.keys) key(k, false);
        frames(1);
        EXPECT_EQ(game_state, c.to);
        EXPECT_EQ(quit_requested, c.quits);
        // Skipping the splash or title restarts the next screen's count at 0.
        if (c.from == GameState::Splash || c.from == GameState::Title) {
            EXPECT_EQ(frame_timer, 0);
        }
    }
}

TEST_F(MainLoop, TitleAfterASkippedSplashShowsFor101Frames) {
    press({SDL_SCANCODE_SPACE});
    ASSERT_EQ(game_state, GameState::Title);
    frames(100);
    EXPECT_EQ(game_state, GameState::Title);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
}

TEST_F(MainLoop, MSwitchesTheMusicEverywhereButInTheSettings) {
    // Tries each GameState value from 0 to 8; only the settings screen ignores M.
    for (int s = 0; s <= 8; ++s) {
        const auto state = static_cast<GameState>(s);
        SCOPED_TRACE(s);
        const bool acts = state != GameState::SettingsScreen;
        game_state = state;
        frame_timer = 0;
        press({SDL_SCANCODE_M});
        EXPECT_EQ(current_music, acts ? 0 : 1);
        EXPECT_EQ(sound_status(0), acts ? sound_stopped : sound_playing);
        // The state is set again so the second press happens in the same state as the first; in
        // the settings both presses do nothing and the music stays on.
        game_state = state;
        frame_timer = 0;
        press({SDL_SCANCODE_M});
        EXPECT_EQ(current_music, 1);
        EXPECT_EQ(sound_status(0), sound_playing);
    }
}

// Down in the settings and up in the menu: the release alone does not switch the music.
TEST_F(MainLoop, MHeldInTheSettingsDoesNotActWhenLetGoInTheMenu) {
    game_state = GameState::SettingsScreen;
    key(SDL_SCANCODE_M, true);
    frames(1);
    game_state = GameState::MainMenu;
    key(SDL_SCANCODE_M, false);
    frames(1);
    EXPECT_EQ(current_music, 1);
}

TEST_F(MainLoop, SKeySavesTheFrameInTheSaveFolder) {
    press({SDL_SCANCODE_S});
    // The file is written on a helper thread.
    finish_screenshot(true);
    std::vector<std::filesystem::path> shots;
    for (const auto& e : std::filesystem::directory_iterator(temp.path))
        if (e.path().extension() == ".png") shots.push_back(e.path());
    ASSERT_EQ(shots.size(), 1u);
    const std::string png = read_bytes(shots[0]);
    ASSERT_GE(png.size(), 24u);
    // PNG stores integers big-endian; after the 8-byte signature come the IHDR length and type, 4
    // bytes each, so width starts at 8 + 4 + 4 = 16 and height at 20.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // The saved frame has the display's 320x240 size.
    EXPECT_EQ(be32(16), 320u);
    EXPECT_EQ(be32(20), 240u);
}

TEST_F(MainLoop, ClicksReleasedOverTheWindow) {
    struct Case {
        const char* name;
        uint8_t button;
        GameState from;
        GameState to;
    };
    // Right click acts only while playing, left click only after the last pair; splash and title
    // ignore clicks.
    const Case cases[] = {
        {"right click while playing opens the menu", SDL_BUTTON_RIGHT, GameState::Playing,
         GameState::MainMenu},
        {"right click in the menu", SDL_BUTTON_RIGHT, GameState::MainMenu, GameState::MainMenu},
        {"left click after the last pair", SDL_BUTTON_LEFT, GameState::WellDone,
         GameState::MainMenu},
        {"left click in the splash", SDL_BUTTON_LEFT, GameState::Splash, GameState::Splash},
        {"left click in the title", SDL_BUTTON_LEFT, GameState::Title, GameState::Title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game_state = c.from;
        frame_timer = 0;
        click(c.button);
        EXPECT_EQ(game_state, c.to);
    }
}

TEST_F(MainLoop, LeftClickWhilePlayingTurnsTheCardUnderThePointer) {
    game_state = GameState::Playing;
    // Card positions are set by the layout; board_cell(2, 3) has no place on screen before it.
    layout_board();
    const BoardCell& cell = board_cell(2, 3);
    // The pointer position comes from the window at the moment of the click.
    SDL_WarpMouseInWindow(window, cell.x + card_size / 2, cell.y + card_size / 2);
    click(SDL_BUTTON_LEFT);
    // A negative pointer position means the driver never placed the pointer, so the card cannot be
    // hit.
    if (window_mouse_x(0) < 0) GTEST_SKIP() << "the video driver does not place the pointer";
    EXPECT_EQ(board_cell(2, 3).state, FaceUp);
    // One turned card counts as one pick.
    EXPECT_EQ(picks, 1);
}

// A close request only sets the quit flag; the state stays on the splash.
TEST_F(MainLoop, CloseRequestEndsTheLoopFromAnyState) {
    window_event(SDL_WINDOWEVENT_CLOSE);
    frames(1);
    EXPECT_TRUE(quit_requested);
    EXPECT_EQ(game_state, GameState::Splash);
}

// A session bus that authenticates and never answers the Hello once froze the window for 25 s
// at the start: the screen reader check now runs beside the game, whose frames go on, and its
// answer is taken when it comes.
TEST_F(MainLoop, ASilentSessionBusHoldsNoFrame) {
    // SilentBus listens on a socket in the temporary folder, and the session bus address points
    // the screen reader check at it.
    SilentBus bus(temp.folder() + "bus");
    ASSERT_TRUE(bus.listening());
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + temp.folder() + "bus").c_str(), 1);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    start_access_mode();
    frames(1);
    // The first frame must come within 100 ms even though the check has just begun and the bus
    // does not answer.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100))
        << "the first frame after the check started was held";
    // That frame counted the splash as usual.
    EXPECT_EQ(frame_timer, 1);
    // Frames go on while the bus says nothing, until the check gives up: no screen reader.
    const auto limit = Clock::now() + std::chrono::seconds(5);
    while (screen_reader_answer() < 0 && Clock::now() < limit) frames(1);
    ASSERT_EQ(screen_reader_answer(), 0) << "the check did not end within 5 s";
    EXPECT_GE(bus.authenticated(), 1);
    frames(1);
    // The frame after the answer of 0 leaves access mode off.
    EXPECT_FALSE(access_mode);
    // Cleared so the address does not remain set in the process for later tests.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(MainLoop, InactiveScreenStandsStillAndPausesTheMusic) {
    // Losing focus pauses sound 0 rather than stopping it.
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    const int timer = frame_timer;
    EXPECT_EQ(sound_status(0), sound_paused);
    // Escape would skip the splash on an active screen; inactive, neither the key nor the timer
    // moves.
    key(SDL_SCANCODE_ESCAPE, true);
    frames(3);
    key(SDL_SCANCODE_ESCAPE, false);
    frames(3);
    EXPECT_EQ(frame_timer, timer);
    EXPECT_EQ(game_state, GameState::Splash);

    // Regaining focus resumes the music and the next frame counts again, one past the stored
    // timer.
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_playing);
    EXPECT_EQ(frame_timer, timer + 1);
}

TEST_F(MainLoop, MinimizeAndRestoreInTheTitledWindow) {
    // Minimizing pauses the music as losing focus does; restoring resumes it.
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_paused);
    window_event(SDL_WINDOWEVENT_RESTORED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_playing);
}

TEST_F(MainLoop, MusicSwitchedOffStaysOffOnActivation) {
    // M switches the music off, which stops sound 0 rather than pausing it.
    press({SDL_SCANCODE_M});
    ASSERT_EQ(sound_status(0), sound_stopped);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    // Regaining focus resumes only paused music, so the stopped music stays stopped.
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_stopped);
}

TEST_F(MainLoop, BorderlessFocusLossAfterAReopenIsSparedOnce) {
    close_display();
    open(DisplayMode::Borderless);
    // The flag is set by hand as a reopen would set it; the first focus loss uses it up.
    spare_next_minimize = true;
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    EXPECT_FALSE(spare_next_minimize);
    // Even the spared focus loss pauses the music.
    EXPECT_EQ(sound_status(0), sound_paused);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_playing);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    // The second loss has no flag left to spare it.
    EXPECT_FALSE(spare_next_minimize);
    EXPECT_EQ(sound_status(0), sound_paused);
}

TEST_F(MainLoop, WrongPairTurnsBackWhileTheMenuIsShown) {
    game_state = GameState::MainMenu;
    // The deal is random: the second card is the first one in the row that is not the pair of
    // the first.
    BoardCell& a = board_cell(0, 0);
    int column = 1;
    while (board_cell(column, 0).card == a.card) column++;
    BoardCell& b = board_cell(column, 0);
    a.state = FaceUp;
    b.state = FaceUp;
    first_pick = {0, 0};
    second_pick = {column, 0};
    picks = 2;
    frame_timer = 0;
    // The wrong pair stays face up for 81 frames and turns back on the 82nd, though the menu is
    // shown.
    frames(81);
    EXPECT_EQ(board_cell(0, 0).state, FaceUp);
    frames(1);
    EXPECT_EQ(board_cell(0, 0).state, FaceDown);
    EXPECT_EQ(board_cell(column, 0).state, FaceDown);
    // Turning back clears both picks.
    EXPECT_EQ(picks, 0);
}

TEST_F(MainLoop, FullScreenMusicPlaysOnWhenTheDisplayComesBack) {
    close_display();
    open(DisplayMode::Fullscreen);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    frames(1);
    ASSERT_EQ(sound_status(0), sound_paused);
    window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    frames(1);
    EXPECT_EQ(sound_status(0), sound_playing);
}

// In full screen a button acts when it goes down, without waiting for the release.
TEST_F(MainLoop, FullScreenButtonsHeldDown) {
    close_display();
    open(DisplayMode::Fullscreen);
    game_state = GameState::Playing;
    button(SDL_BUTTON_RIGHT, true);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
    button(SDL_BUTTON_RIGHT, false);
    game_state = GameState::WellDone;
    button(SDL_BUTTON_LEFT, true);
    frames(1);
    EXPECT_EQ(game_state, GameState::MainMenu);
    // The release is handled in a frame so no button is left held for the next test.
    button(SDL_BUTTON_LEFT, false);
    frames(1);
}

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

TEST_F(MainLoop, StillScreenWaitsForAnEventAndAKeyThenActsInTheNextFrame) {
    game_state = GameState::MainMenu;
    // Three menu frames leave nothing counting or moving, so the screen is still.
    frames(3);
    ASSERT_TRUE(screen_is_still());
    const long long shown = frames_presented();

    // With nothing arriving the wait lasts its second, so a stop signal is still noticed.
    auto start = Clock::now();
    wait_while_still();
    // The wait ends by itself after about a second; the upper bound of 5 s allows for a slow
    // machine.
    EXPECT_GE(Clock::now() - start, milliseconds(900));
    EXPECT_LT(Clock::now() - start, milliseconds(5000));

    // SDL_PushEvent may be called from another thread, so the key arrives while the main thread
    // waits.
    std::thread press_later([&] {
        std::this_thread::sleep_for(milliseconds(300));
        key(SDL_SCANCODE_M, true);
    });
    start = Clock::now();
    wait_while_still();
    press_later.join();
    // Allows 50 ms less than the thread's 300 ms sleep for timer inaccuracy.
    EXPECT_GE(Clock::now() - start, milliseconds(250)) << "woke before the key came";
    EXPECT_EQ(frames_presented(), shown) << "nothing may be presented while still";
    run_frame();
    ASSERT_EQ(current_music, 1);
    // A key going down acts on nothing, so the screen stays still and the music stays on.
    ASSERT_TRUE(screen_is_still()) << "a key held down changes nothing on the screen";

    std::thread release_later([&] {
        std::this_thread::sleep_for(milliseconds(100));
        key(SDL_SCANCODE_M, false);
    });
    wait_while_still();
    release_later.join();
    run_frame();
    // The release stops the music in the frame after the wait, and changes nothing drawn, so no
    // frame is presented.
    EXPECT_EQ(current_music, 0) << "the released key acts in the frame after the wait";
    EXPECT_EQ(sound_status(0), sound_stopped);
    EXPECT_EQ(frames_presented(), shown);
}

TEST_F(MainLoop, ScreenIsNotStillWhileSomethingCountsOrMoves) {
    const struct {
        const char* name;
        GameState state;
        bool screenshot;
    } cases[] = {
        {"splash timer", GameState::Splash, false},
        {"title timer", GameState::Title, false},
        {"screenshot being written", GameState::MainMenu, true},
    };
    // Each case makes something count or move, so the screen must not be still after it.
    for (const auto& c : cases) {
        game_state = c.state;
        frame_timer = 0;
        frames(3);
        if (c.screenshot) {
            ASSERT_TRUE(screen_is_still());
            key(SDL_SCANCODE_S, true);
            frames(1);
            key(SDL_SCANCODE_S, false);
            frames(1);
        }
        EXPECT_FALSE(screen_is_still()) << c.name;
        // Waits for any screenshot before the next case; without one it has nothing to wait for.
        finish_screenshot(true);
    }
    // A frame that differs from the one shown must be presented first.
    game_state = GameState::MainMenu;
    frames(3);
    ASSERT_TRUE(screen_is_still());
    // A new background colour changes what a frame would draw.
    fill_sprite(background_sprite, 320, 240, 0x00FFFFFFu);
    // The first frame draws the new picture, the second presents it; only then is the screen still
    // again.
    run_frame();
    EXPECT_FALSE(screen_is_still()) << "a changed background drawn but not yet shown";
    run_frame();
    EXPECT_TRUE(screen_is_still());
}

TEST_F(MainLoop, FadeAndWrongPairTakeTheirFramesBetweenStillPeriods) {
    game_state = GameState::Playing;
    // Turns up card (0, 0) with its pair or with the first card that is not its pair.
    auto turn_pair = [](bool matching) {
        const int card = board_cell(0, 0).card;
        BoardPlace other{0, 0};
        for (int i = 1; i < board_cell_count; ++i) {
            BoardPlace p{i / board_rows, i % board_rows};
            if ((board_cell(p.column, p.row).card == card) == matching) {
                other = p;
                break;
            }
        }
        board_cell(0, 0).state = FaceUp;
        board_cell(other.column, other.row).state = FaceUp;
        first_pick = {0, 0};
        second_pick = other;
        picks = 2;
        frame_timer = 0;
        // Fade, picks, timer and remaining cards are reset so both runs of a case start the same
        // way.
        fade_level = 255;
        cards_left = board_cell_count;
    };
    for (bool matching : {false, true}) {
        // The frames the pair takes in a loop that never waits.
        turn_pair(matching);
        int reference = 0;
        // Counts the frames the pair takes when the loop never waits, capped at 1000 against a
        // pair that never resolves.
        while (picks == 2 && reference < 1000) {
            run_frame();
            ++reference;
        }
        ASSERT_EQ(picks, 0);

        frames(3);
        ASSERT_TRUE(screen_is_still()) << "still before the pair";
        // The user event ends this wait at once, so the paced run starts straight after a still
        // period.
        wake();
        wait_while_still();
        turn_pair(matching);
        int counted = 0;
        while (picks == 2 && counted < 1000) {
            // Every frame of the fade or wrong-pair wait must keep the screen from being still, or
            // the paced run would stall in a wait.
            EXPECT_FALSE(screen_is_still())
                << "frame " << counted << (matching ? " of the fade" : " of the wait");
            paced_frames(1);
            ++counted;
        }
        // The paced run takes exactly as many frames as the unpaced one.
        EXPECT_EQ(counted, reference) << (matching ? "fade" : "wrong pair");
        if (!matching) {
            // The same 81 face-up frames plus the turning frame as in the menu test.
            EXPECT_EQ(counted, 82);
        }
        frames(2);
        EXPECT_TRUE(screen_is_still()) << "still after the pair";
    }
}

// A timer of the test's own, registered as any timer of the game registers itself.
int test_timer_need = no_frame_needed;
int test_timer() {
    return test_timer_need;
}
// Registered during static initialisation, before any test runs, and it stays registered for every
// later test.
[[maybe_unused]] const bool test_timer_registered = register_frame_need(test_timer);

// A timer that registered itself keeps the screen from standing still while it counts frames,
// and a clock deadline ends a still wait when it falls due, instead of the whole second.
TEST_F(MainLoop, RegisteredTimersEndStillWaits) {
    game_state = GameState::MainMenu;
    frames(3);
    ASSERT_TRUE(screen_is_still());
    test_timer_need = 0;
    // A need of 0 makes the screen not still at once.
    EXPECT_FALSE(screen_is_still()) << "a frame counter counts";
    test_timer_need = 200;
    EXPECT_TRUE(screen_is_still()) << "a deadline still to come leaves the screen still";
    // next_frame_needed reports the registered deadline of 200.
    EXPECT_EQ(next_frame_needed(), 200);
    const long long shown = frames_presented();
    auto start = Clock::now();
    wait_while_still();
    // The wait lasts 150 to 800 ms, so it ended at the deadline rather than after its full second.
    EXPECT_GE(Clock::now() - start, milliseconds(150));
    EXPECT_LT(Clock::now() - start, milliseconds(800)) << "the wait ignored the deadline";
    EXPECT_EQ(frames_presented(), shown);
    // Set back to no need so this timer holds no later test's screen awake.
    test_timer_need = no_frame_needed;
    EXPECT_EQ(next_frame_needed(), no_frame_needed);
}

TEST_F(MainLoop, FullScreenPointerMotionWakesAStillScreenAndThePointerFollows) {
    close_display();
    open(DisplayMode::Fullscreen);
    // A visible pointer sprite, so a move changes what is drawn.
    fill_sprite(pointer_sprite, 8, 8, 0xFF00FFFFu);
    game_state = GameState::MainMenu;
    frames(3);
    ASSERT_TRUE(screen_is_still());
    const int x = mouse_x();
    const long long shown = frames_presented();
    std::thread move_later([&] {
        std::this_thread::sleep_for(milliseconds(100));
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        // Only relative motion is set; the full-screen pointer moves 40 right and 30 down from
        // where it was.
        e.motion.xrel = 40;
        e.motion.yrel = 30;
        SDL_PushEvent(&e);
    });
    wait_while_still();
    move_later.join();
    // The first frame moves and draws the pointer, the second presents it, and the screen is still
    // again.
    run_frame();
    EXPECT_NE(mouse_x(), x);
    EXPECT_FALSE(screen_is_still()) << "the pointer drawn at its new place is still to be shown";
    run_frame();
    EXPECT_GT(frames_presented(), shown);
    EXPECT_TRUE(screen_is_still());
}

} // namespace
