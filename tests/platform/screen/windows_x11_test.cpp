// Windows on a real X server: placement and style for each flag combination, activation
// without a window manager, and with a window manager the events of clicks, focus changes,
// minimize, restore and close, the pointer position, pointer shapes and message boxes.
#include "tests/platform/screen/screen_test_support.h"
#include "tests/platform/screen/x11_display.h"

#include <SDL_syswm.h>

#include <fstream>
#include <sstream>
#include <thread>

// SDL's X11 driver talks to the session bus through libdbus, which keeps a buffer for the whole
// run; that is not a leak of the layer.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

// The placement cases' expected positions follow from this monitor size: a windowed 1280 x 720
// window centres at (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180.
constexpr int monitor_width = 1920;
constexpr int monitor_height = 1080;

struct Geometry {
    // Each field stays -1 when xdotool's output lacks its line, so a window that was not found
    // fails every size and position check.
    int x = -1, y = -1, width = -1, height = -1;
};

// Where the X server has the window, independent of what SDL reports.
Geometry x_geometry(const std::string& title) {
    // The title is anchored at both ends so that, for example, "game" does not match a longer
    // title; head keeps only the first matching id.
    std::string id = xdotool("search --name '^" + title + "$' | head -n1");
    std::string out = xdotool("getwindowgeometry " + id);
    Geometry g;
    // Both labels must be present before either is parsed; each sscanf starts at its own label.
    size_t p = out.find("Position: ");
    size_t s = out.find("Geometry: ");
    if (p == std::string::npos || s == std::string::npos) return g;
    std::sscanf(out.c_str() + p, "Position: %d,%d", &g.x, &g.y);
    std::sscanf(out.c_str() + s, "Geometry: %dx%d", &g.width, &g.height);
    return g;
}

bool x_visible(const std::string& title) {
    // xdotool prints an id only for a mapped, viewable window, so empty output means hidden or
    // absent.
    return !xdotool("search --onlyvisible --name '^" + title + "$'").empty();
}

std::string x_id(int window) {
    return std::to_string(static_cast<unsigned long>([&] {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        // SDL_VERSION above must fill the version before this call; the X window id then feeds
        // xdotool commands that act on the window directly.
        SDL_GetWindowWMInfo(find_window(window)->sdl, &info);
        return info.info.x11.window;
    }()));
}

// Events of every window polled for a while, as (code, window) pairs.
std::vector<std::pair<int, int>> events_for(int milliseconds) {
    std::vector<std::pair<int, int>> seen;
    Uint32 start = SDL_GetTicks();
    // Polling runs for the whole span, and it sleeps only when the queue is empty, so a burst of
    // events is drained without delay.
    while (SDL_GetTicks() - start < static_cast<Uint32>(milliseconds)) {
        int code = poll_window_event();
        if (code)
            seen.emplace_back(code, event_window());
        else
            SDL_Delay(10);
    }
    return seen;
}

// Polls until the event arrives (true) or the time is up.
bool wait_for_event(int code, int window, int milliseconds = 3000) {
    Uint32 start = SDL_GetTicks();
    // Events other than the one sought are consumed and dropped while waiting.
    while (SDL_GetTicks() - start < static_cast<Uint32>(milliseconds)) {
        int got = poll_window_event();
        if (got == code && event_window() == window) return true;
        if (!got) SDL_Delay(10);
    }
    return false;
}

int count(const std::vector<std::pair<int, int>>& events, int code, int window = 0) {
    // Code and window must both match; with the default window 0, events of window 1 are not
    // counted.
    return static_cast<int>(std::count(events.begin(), events.end(), std::pair{code, window}));
}

// One connection to the server for the whole suite; each test closes what it opened.
class BareServerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // One screen of the monitor size and no window manager; PrivateDisplay points DISPLAY at
        // the new server before SDL connects.
        display = new PrivateDisplay(monitor_width, monitor_height, false);
    }
    static void TearDownTestSuite() {
        // The screen service lets go of SDL before the server it is connected to is stopped.
        release_sprites();
        delete display;
    }
    void SetUp() override {
        ASSERT_TRUE(display->ok());
        ASSERT_EQ(init_sprites(), 1) << SDL_GetError();
    }
    void TearDown() override {
        close_screen();
        for (int window : {0, 1}) close_window(window);
        // Events left over from this test are drained here so that they cannot satisfy the next
        // test's waits or counts.
        while (poll_window_event() != 0) {
        }
    }
    static PrivateDisplay* display;
};
// ManagedServerTest reuses this static pointer; each suite creates and deletes its own display in
// turn.
PrivateDisplay* BareServerTest::display = nullptr;

// x, y, width and height are what open_window is given; client_x and client_y are where X should
// place the window; visible is whether it shows before set_window_hidden.
struct PlacementCase {
    const char* title;
    uint32_t flags;
    int x, y, width, height;
    int client_x, client_y;
    bool borderless, visible;
};

TEST_F(BareServerTest, EachFlagCombinationGivesItsClientSizePlaceAndStyle) {
    // Worked centring: "taller only" gives x = (1920 - 800) / 2 = 560 and y is held at 0; "odd
    // sizes" gives (1920 - 1001) / 2 = 459.5 and (1080 - 501) / 2 = 289.5, both rounded down.
    // "windowed" and "borderless" ignore the given 5, 5.
    const PlacementCase cases[] = {
        {"windowed", window_flags_windowed, 5, 5, 1280, 720, 320, 180, false, false},
        {"borderless", window_flags_borderless, 5, 5, 1920, 1080, 0, 0, true, false},
        {"larger than the monitor", window_flag_centre_screen, 0, 0, 2000, 1200, 0, 0, false, true},
        {"taller only", window_flag_centre_screen, 0, 0, 800, 1500, 560, 0, false, true},
        {"placed", 0, 100, 50, 300, 200, 100, 50, false, true},
        {"pop-up placed", window_flag_borderless, 30, 40, 64, 32, 30, 40, true, true},
        {"on the active window, none active", window_flag_centre_window, 0, 0, 20, 10, 950, 535,
         false, true},
        {"odd sizes", window_flag_centre_screen | window_flag_title_bar, 0, 0, 1001, 501, 459, 289,
         false, true},
    };
    for (const PlacementCase& c : cases) {
        ASSERT_EQ(open_window(0, c.x, c.y, c.width, c.height, c.title, c.flags), 1) << c.title;
        EXPECT_EQ(x_visible(c.title), c.visible) << c.title;
        set_window_hidden(0, 0);
        EXPECT_TRUE(x_visible(c.title)) << c.title;
        Geometry g = x_geometry(c.title);
        EXPECT_EQ(g.width, c.width) << c.title;
        EXPECT_EQ(g.height, c.height) << c.title;
        EXPECT_EQ(g.x, c.client_x) << c.title;
        EXPECT_EQ(g.y, c.client_y) << c.title;
        EXPECT_EQ((SDL_GetWindowFlags(find_window(0)->sdl) & SDL_WINDOW_BORDERLESS) != 0,
                  c.borderless)
            << c.title;
        // Hiding and closing each case frees slot 0 for the next one.
        set_window_hidden(0, 1);
        EXPECT_FALSE(x_visible(c.title)) << c.title;
        close_window(0);
    }
}

TEST_F(BareServerTest, ActivationGivesTheFocusWithoutAWindowManager) {
    ASSERT_EQ(open_window(0, 0, 0, 320, 200, "active", window_flags_windowed), 1);
    ASSERT_EQ(open_window_screen(window_handle(0), 0, 0, 320, 200, 0, 0, 0, 2), 1);
    EXPECT_EQ(is_screen_active(), 0) << "hidden";
    activate_window(0);
    // Activation has no effect while the window is hidden.
    EXPECT_EQ(is_screen_active(), 0) << "a hidden window is not activated";
    set_window_hidden(0, 0);
    activate_window(0);
    // The state changes at once, and the matching event still arrives through polling afterwards.
    EXPECT_EQ(is_screen_active(), 1) << "active at once, before any event was polled";
    EXPECT_TRUE(wait_for_event(window_activated, 0));
}

TEST_F(BareServerTest, PointerPositionIsMinusOneOutsideTheClientAreaOnEitherAxis) {
    ASSERT_EQ(open_window(0, 100, 200, 300, 150, "pointer", 0), 1);
    const struct {
        int x, y;
        int wx, wy;
    } cases[] = {{100, 200, 0, 0},   {399, 349, 299, 149}, {250, 260, 150, 60}, {400, 260, -1, -1},
                 {250, 350, -1, -1}, {99, 260, -1, -1},    {250, 199, -1, -1},  {0, 0, -1, -1}};
    for (const auto& c : cases) {
        xdotool("mousemove " + std::to_string(c.x) + " " + std::to_string(c.y));
        EXPECT_EQ(window_mouse_x(0), c.wx) << c.x << "," << c.y;
        EXPECT_EQ(window_mouse_y(0), c.wy) << c.x << "," << c.y;
    }
    set_window_hidden(0, 1);
    xdotool("mousemove 150 250");
    EXPECT_EQ(window_mouse_x(0), -1) << "a hidden window has no pointer over it";
}

TEST_F(BareServerTest, LoadsAPointerShapeFromACursorFile) {
    TempFolder folder;
    // One 2 x 2 picture of 32 bits: directory, entry, bitmap header, colours, AND mask.
    std::vector<uint8_t> file = {0, 0, 2, 0,  1, 0, 2, 2,  0, 0, 1,
                                 0, 1, 0, 64, 0, 0, 0, 22, 0, 0, 0};
    const uint8_t header[] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
    file.insert(file.end(), std::begin(header), std::end(header));
    file.resize(file.size() + 24, 0);
    file.resize(file.size() + 16, 0xFF); // four opaque white pixels
    file.resize(file.size() + 8, 0);     // mask
    ASSERT_EQ(file.size(), 22u + 64u);
    std::string path = (folder.path() / "pointer.cur").string();
    // The temporary stream is flushed and closed at the end of this statement, before
    // load_pointer_file reads the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));

    ASSERT_EQ(open_window(0, 0, 0, 100, 100, "shaped", 0), 1);
    intptr_t pointer = load_pointer_file(path);
    ASSERT_NE(pointer, 0) << SDL_GetError();
    set_window_pointer(window_handle(0), pointer);
    EXPECT_EQ(find_window(0)->pointer, pointer);
    // Setting a window's pointer also makes it SDL's current cursor; 0 brings back the default
    // one.
    EXPECT_EQ(SDL_GetCursor(), reinterpret_cast<SDL_Cursor*>(pointer));
    set_window_pointer(window_handle(0), 0);
    EXPECT_EQ(SDL_GetCursor(), SDL_GetDefaultCursor());
}

TEST_F(BareServerTest, MessageBoxWaitsForOkAndAlsoWritesStandardError) {
    // A separate process presses Return in the box until it is gone: the box runs in a forked
    // child, so the test keeps no other thread of its own. The box names itself in UTF-8 only,
    // which xdotool's search does not read.
    ASSERT_EQ(
        std::system(
            "sh -c 'seen=0; for i in $(seq 600); do "
            "id=$(xwininfo -root -tree | grep \"Box caption\" | awk \"{print \\$1}\" | head -n1); "
            "if [ -n \"$id\" ]; then seen=1; xdotool windowfocus $id key --window $id Return; "
            "elif [ $seen = 1 ]; then exit 0; fi; sleep 0.05; done' >/dev/null 2>&1 &"),
        0)
        << "the helper that answers the box did not start";
    testing::internal::CaptureStderr();
    int button = message_box("Box caption", "First line\nsecond line");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(button, 1);
    // The message text's newline appears as a space on standard error, after the caption and a
    // colon.
    EXPECT_NE(err.find("Box caption: First line second line\n"), std::string::npos) << err;
}

class ManagedServerTest : public BareServerTest {
  protected:
    static void SetUpTestSuite() {
        // Hides the base suite's setup so that this suite runs with a window manager on the same
        // shared pointer.
        display = new PrivateDisplay(monitor_width, monitor_height, true);
    }
    static void TearDownTestSuite() {
        release_sprites();
        delete display;
    }

    void open_game_window() {
        ASSERT_EQ(open_window(0, 0, 0, 640, 360, "game", window_flags_windowed), 1);
        ASSERT_EQ(open_window_screen(window_handle(0), 0, 0, 640, 360, 0, 0, 0, 2), 1);
        set_window_hidden(0, 0);
        activate_window(0);
        // Waiting for the activation and then discarding 200 ms of follow-up events lets each test
        // count only the events its own actions cause.
        ASSERT_TRUE(wait_for_event(window_activated, 0));
        events_for(200);
    }
};

TEST_F(ManagedServerTest, ClicksOverTheClientAreaArriveAsClickEvents) {
    open_game_window();
    int x = 0, y = 0;
    // The window manager decides where the window goes, so the pointer is placed relative to the
    // position SDL reports.
    SDL_GetWindowPosition(find_window(0)->sdl, &x, &y);
    xdotool("mousemove " + std::to_string(x + 40) + " " + std::to_string(y + 30));
    // The pointer is 40, 30 inside the client area.
    EXPECT_EQ(window_mouse_x(0), 40);
    EXPECT_EQ(window_mouse_y(0), 30);
    xdotool("click 1");
    EXPECT_TRUE(wait_for_event(left_click, 0));
    xdotool("click 3");
    EXPECT_TRUE(wait_for_event(right_click, 0));
    // A release on the title bar is not over the client area.
    xdotool("mousemove " + std::to_string(x + 40) + " " + std::to_string(y - 5) + " click 1");
    EXPECT_EQ(count(events_for(300), left_click), 0);
}

TEST_F(ManagedServerTest, FocusMovingToAnotherWindowDeactivatesAndBack) {
    open_game_window();
    ASSERT_EQ(open_window(1, 0, 0, 200, 100, "other", 0), 1);
    // With --sync, xdotool returns only once the other window is active, so the 500 ms that follow
    // hold the focus events.
    xdotool("windowactivate --sync " + x_id(1));
    std::vector<std::pair<int, int>> seen = events_for(500);
    // Exactly one deactivation of the game window and one activation of the other are expected; a
    // repeat would fail.
    EXPECT_EQ(count(seen, window_deactivated, 0), 1);
    EXPECT_EQ(count(seen, window_activated, 1), 1);
    EXPECT_EQ(is_screen_active(), 0);
    xdotool("windowactivate --sync " + x_id(0));
    seen = events_for(500);
    EXPECT_EQ(count(seen, window_activated, 0), 1);
    EXPECT_EQ(is_screen_active(), 1);
}

TEST_F(ManagedServerTest, MinimizeIsReportedAloneAndRestoreThenResize) {
    open_game_window();
    xdotool("windowminimize --sync " + x_id(0));
    std::vector<std::pair<int, int>> seen = events_for(500);
    EXPECT_EQ(count(seen, window_minimized), 1);
    EXPECT_EQ(count(seen, window_resized), 0);
    EXPECT_EQ(count(seen, window_restored), 0);
    EXPECT_EQ(is_screen_active(), 0);

    set_window_state(0, window_state_normal);
    seen = events_for(500);
    // The resize must come after the restore, so the search for it starts at the restore.
    auto restored = std::find(seen.begin(), seen.end(), std::pair{window_restored, 0});
    ASSERT_NE(restored, seen.end());
    EXPECT_NE(std::find(restored, seen.end(), std::pair{window_resized, 0}), seen.end())
        << "a resize follows the restore";
    EXPECT_EQ(count(seen, window_minimized), 0);

    // A minimize asked through the screen service, not through xdotool, is reported as well.
    set_window_state(0, window_state_minimized);
    EXPECT_TRUE(wait_for_event(window_minimized, 0));
}

TEST_F(ManagedServerTest, CloseRequestLeavesTheWindowOpen) {
    open_game_window();
    // Through the X server (not sent to the window), so that the window manager's Alt+F4 binding
    // sees it; asked again if the manager was still busy with the activation.
    bool requested = false;
    // Up to three tries of 1.5 seconds each.
    for (int attempt = 0; attempt < 3 && !requested; ++attempt) {
        xdotool("windowactivate --sync " + x_id(0) + " key alt+F4");
        requested = wait_for_event(close_requested, 0, 1500);
    }
    EXPECT_TRUE(requested);
    // A close request only produces an event; the window keeps its handle and stays on screen.
    EXPECT_NE(window_handle(0), 0);
    EXPECT_TRUE(x_visible("game"));
}

} // namespace
