// Message boxes on a real X server, answered the way a user would: Return before the screen
// service has started, Escape, a click on OK, and the close box through a window manager.
// The box takes the keyboard focus itself (keys are typed with XTEST, not sent to it), stays
// within 600 pixels of text however long the message, and sits centred on the monitor.
#include "tests/platform/screen/screen_test_support.h"
#include "tests/platform/screen/x11_display.h"

#include <unistd.h>

#include <csignal>

#include <fstream>
#include <sstream>

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}

namespace {

constexpr int monitor_width = 1920;
constexpr int monitor_height = 1080;
// How long the answering script looks for a box: on a loaded machine the first box waits for
// fontconfig and the window manager for many seconds.
constexpr int box_seconds = 60;
// A box left unanswered would wait for ever: the test ends itself, well after the answering
// script has given up and well before CTest's limit.
constexpr unsigned stuck_seconds = box_seconds + 30;

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};

// The test's standard error as it was at the start, which captured output cannot hide.
const int report_fd = dup(2);

// Ends the test program when a box stayed unanswered, saying so.
extern "C" void end_stuck_test(int) {
    static const char message[] = "message_box_x11_test: a box stayed unanswered, see above\n";
    [[maybe_unused]] const ssize_t written = write(report_fd, message, sizeof message - 1);
    _exit(1);
}

// In the background: waits (at most box_seconds) for the visible window titled exactly title,
// writes its geometry to geometry_file, then runs the shell action with $id, $X, $Y, $WIDTH
// and $HEIGHT set. Each xdotool call is bounded, so a stuck X server cannot hold the search.
void answer_later(const std::string& title, const std::string& geometry_file,
                  const std::string& action) {
    const std::string script =
        "id=; end=$(($(date +%s) + " + std::to_string(box_seconds) +
        ")); while [ $(date +%s) -lt $end ]; do "
        "id=$(timeout 10 xdotool search --onlyvisible --name '^" +
        title +
        "$' 2>/dev/null | head -n1); "
        "[ -n \"$id\" ] && break; sleep 0.05; done; "
        "[ -z \"$id\" ] && { echo 'no box titled " +
        title + " within " + std::to_string(box_seconds) +
        " s; the windows of that name, visible or not:' >&2; "
        "for w in $(timeout 10 xdotool search --name '^" +
        title +
        "$'); do timeout 10 xwininfo -id $w | grep -E 'Map State|geometry' >&2; done; exit 1; }; "
        "sleep 0.3; eval $(timeout 10 xdotool getwindowgeometry --shell $id); "
        "echo \"$X $Y $WIDTH $HEIGHT\" >'" +
        geometry_file + "'; " + action;
    ASSERT_EQ(std::system(("sh -c \"$(cat <<'EOS'\n" + script + "\nEOS\n)\" >/dev/null &").c_str()),
              0)
        << "the helper that answers the box did not start";
}

Geometry read_geometry(const std::string& file) {
    Geometry g;
    std::ifstream in(file);
    in >> g.x >> g.y >> g.width >> g.height;
    return g;
}

const std::string long_text =
    "Der Bildschirm konnte im gew\u00e4hlten Anzeigemodus nicht ge\u00f6ffnet werden. Bitte "
    "pr\u00fcfe, ob dein Grafiktreiber funktioniert, und starte Quillora erneut; wenn du die "
    "Datei Quillora.prefs l\u00f6schst, gelten wieder die Standardeinstellungen.";

class MessageBoxX11 : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(display && display->ok());
        std::signal(SIGALRM, end_stuck_test);
        alarm(stuck_seconds);
    }
    void TearDown() override { alarm(0); }
    std::string geometry_file() const { return folder.path() / "geometry"; }
    static PrivateDisplay* display;
    TempFolder folder;
};
PrivateDisplay* MessageBoxX11::display = nullptr;

class BareServer : public MessageBoxX11 {
  protected:
    static void SetUpTestSuite() {
        display = new PrivateDisplay(monitor_width, monitor_height, false);
    }
};

TEST_F(BareServer, ReturnAnswersABoxShownBeforeTheScreenServiceStarts) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    answer_later("Early box", geometry_file(), "xdotool key Return");
    testing::internal::CaptureStderr();
    const int answer = message_box("Early box", long_text);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(err, "Early box: " + long_text + "\n");
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the box leaves SDL's video as it found it";
    const Geometry g = read_geometry(geometry_file());
    EXPECT_GT(g.width, 300);
    EXPECT_LE(g.width, 600 + 48) << "wrapped to at most 600 pixels of text";
    EXPECT_GT(g.height, 100);
    EXPECT_EQ(g.x, (monitor_width - g.width) / 2);
    EXPECT_EQ(g.y, (monitor_height - g.height) / 2);
    EXPECT_EQ(xdotool("search --onlyvisible --name '^Early box$'"), "") << "the box is gone";
}

TEST_F(BareServer, EscapeAndAClickOnOkAnswerTheBoxOverTheGameWindow) {
    ASSERT_EQ(init_sprites(), 1) << SDL_GetError();
    ASSERT_EQ(open_window(0, 0, 0, 640, 360, "game", window_flags_windowed), 1);
    set_window_hidden(0, 0);
    activate_window(0);
    const struct {
        const char* title;
        const char* action;
    } answers[] = {
        {"Escape box", "xdotool key Escape"},
        // The button lies centred in the strip at the bottom of the box.
        {"Click box", "xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT - 26)) click 1"},
    };
    for (const auto& a : answers) {
        answer_later(a.title, geometry_file(), a.action);
        testing::internal::CaptureStderr();
        EXPECT_EQ(message_box(a.title, "Short text."), 1) << a.title;
        testing::internal::GetCapturedStderr();
        const Geometry g = read_geometry(geometry_file());
        EXPECT_GE(g.width, 288) << a.title;
        EXPECT_EQ(xdotool(std::string("search --onlyvisible --name '^") + a.title + "$'"), "")
            << a.title;
    }
    // A click outside the button does not answer: the box is still there for Return.
    answer_later("Missed box", geometry_file(),
                 "xdotool mousemove $((X + 5)) $((Y + 5)) click 1; sleep 0.5; "
                 "xdotool search --onlyvisible --name '^Missed box$' >/dev/null && "
                 "xdotool key Return");
    testing::internal::CaptureStderr();
    EXPECT_EQ(message_box("Missed box", "Short text."), 1);
    testing::internal::GetCapturedStderr();
    release_sprites();
}

// A key already held when the box comes up (a player's Return, or one an earlier program left
// pressed) must not close the box unseen: it answers only once released.
TEST_F(BareServer, AKeyHeldBeforeTheBoxDoesNotCloseItUnseen) {
    const std::string seen = folder.path() / "seen";
    xdotool("keydown Return");
    answer_later("Held box", geometry_file(),
                 "sleep 0.5; xdotool search --onlyvisible --name '^Held box$' >/dev/null && "
                 "touch '" +
                     seen + "'; xdotool keyup Return");
    testing::internal::CaptureStderr();
    EXPECT_EQ(message_box("Held box", "Short text."), 1);
    testing::internal::GetCapturedStderr();
    xdotool("keyup Return");
    EXPECT_TRUE(std::ifstream(seen).good()) << "the box was still up while the key was held";
}

class ManagedServer : public MessageBoxX11 {
  protected:
    static void SetUpTestSuite() {
        display = new PrivateDisplay(monitor_width, monitor_height, true);
    }
};

TEST_F(ManagedServer, TheCloseBoxAnswersTheBox) {
    answer_later("Closed box", geometry_file(), "xdotool key alt+F4");
    testing::internal::CaptureStderr();
    EXPECT_EQ(message_box("Closed box", long_text), 1);
    testing::internal::GetCapturedStderr();
    EXPECT_LE(read_geometry(geometry_file()).width, 600 + 48);
}

} // namespace
