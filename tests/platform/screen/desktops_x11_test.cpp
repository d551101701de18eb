// Monitor and mode snapshots taken before, during and after the screen service, against a
// private X server with two screens of different sizes (SDL lists each as a monitor).
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Size {
    int width, height;
};
constexpr Size Screens[] = {{800, 600}, {640, 480}};

// An Xvfb of its own with the two screens above; DISPLAY points at it while it lives.
class TwoScreenServer {
  public:
    TwoScreenServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string first =
            std::to_string(Screens[0].width) + "x" + std::to_string(Screens[0].height) + "x24";
        const std::string second =
            std::to_string(Screens[1].width) + "x" + std::to_string(Screens[1].height) + "x24";
        server_ = fork();
        if (server_ == 0) {
            for (int other = 3; other < 256; ++other)
                if (other != fds[1]) close(other);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                   "-screen", "0", first.c_str(), "-screen", "1", second.c_str(), nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (server_ <= 0 || number.empty()) return;
        setenv("DISPLAY", (":" + number).c_str(), 1);
        ok_ = true;
    }
    ~TwoScreenServer() {
        unsetenv("DISPLAY");
        if (server_ <= 0) return;
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
    TwoScreenServer(const TwoScreenServer&) = delete;
    TwoScreenServer& operator=(const TwoScreenServer&) = delete;
    bool ok() const { return ok_; }

  private:
    pid_t server_ = -1;
    bool ok_ = false;
};

// The snapshot must name both screens with their sizes, primary first.
void expect_both_screens() {
    ASSERT_EQ(examine_desktops(), 2);
    for (int monitor = 0; monitor < 2; ++monitor) {
        SCOPED_TRACE(monitor);
        EXPECT_EQ(desktop_width(monitor), Screens[monitor].width);
        EXPECT_EQ(desktop_height(monitor), Screens[monitor].height);
        EXPECT_EQ(desktop_depth(monitor), 32);
    }
    EXPECT_EQ(desktop_width(2), 0);
}

class DesktopsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(server_.ok()) << "Xvfb did not start";
    }
    void TearDown() override { release_sprites(); }
    TwoScreenServer server_;
};

TEST_F(DesktopsTest, MonitorsAreCountedBeforeTheServiceStartsAndVideoIsLeftAsItWas) {
    expect_both_screens();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The short look leaves nothing behind that would stop the service from starting.
    ASSERT_NE(init_sprites(), 0);
    expect_both_screens();
    release_sprites();
    expect_both_screens();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(DesktopsTest, ModesOfThePrimaryMonitorAreListedBeforeTheServiceStarts) {
    ASSERT_GT(examine_screen_modes(), 0);
    bool found = false;
    while (next_screen_mode())
        if (screen_mode_width() == Screens[0].width && screen_mode_height() == Screens[0].height)
            found = true;
    EXPECT_TRUE(found);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST(DesktopsWithoutDisplayTest, NoVideoGivesOneEmptyMonitorAndNoModes) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    unsetenv("DISPLAY");
    EXPECT_EQ(examine_desktops(), 1);
    EXPECT_EQ(desktop_width(0), 0);
    EXPECT_EQ(desktop_height(0), 0);
    EXPECT_EQ(examine_screen_modes(), 0);
    EXPECT_EQ(next_screen_mode(), 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

} // namespace
