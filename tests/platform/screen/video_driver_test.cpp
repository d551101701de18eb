// The choice of the video driver without a display server: the invisible drivers only when
// SDL_VIDEODRIVER names them; and a display server named by DISPLAY that is not up yet (as one
// resetting after its last client left) is waited for. Each case starts the screen service in
// a child process, so the environment and SDL's state of one case cannot reach the next.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/screen/screen.h"

// SDL's start on a real display server loads D-Bus, which keeps allocations of its own until
// the process ends; they are the library's, not the screen service's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace {

constexpr int not_started = 10;
constexpr int started_invisible = 11;
constexpr int started_visible = 12;

// In the child: no display server, the given SDL_VIDEODRIVER (nullptr: unset), then the start.
[[noreturn]] void start_without_display(const char* asked) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    if (asked)
        setenv("SDL_VIDEODRIVER", asked, 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    if (!init_sprites()) std::exit(not_started);
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                                 SDL_strcasecmp(driver, "dummy") == 0);
    release_sprites();
    std::exit(invisible ? started_invisible : started_visible);
}

// A display number no server uses: neither its socket nor its lock file is there.
int free_display_number() {
    for (int number = 1000 + getpid() % 20000;; ++number) {
        const std::string n = std::to_string(number);
        if (access(("/tmp/.X11-unix/X" + n).c_str(), F_OK) != 0 &&
            access(("/tmp/.X" + n + "-lock").c_str(), F_OK) != 0)
            return number;
    }
}

// Starts Xvfb on display number after delay_ms, in a process that ends with the caller.
pid_t start_server_later(int number, int delay_ms) {
    const pid_t server = fork();
    if (server != 0) return server;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
    }
    usleep(useconds_t(delay_ms) * 1000);
    const std::string display = ":" + std::to_string(number);
    execlp("Xvfb", "Xvfb", display.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
}

// In the child: DISPLAY names a server that is not up; one starts after delay_ms (never when
// negative), then the screen service starts.
[[noreturn]] void start_before_the_server(int delay_ms) {
    const int number = free_display_number();
    setenv("DISPLAY", (":" + std::to_string(number)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const pid_t server = delay_ms >= 0 ? start_server_later(number, delay_ms) : -1;
    // A start that never gives up ends here rather than at CTest's limit.
    alarm(60);
    int result = not_started;
    if (init_sprites()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        result = driver != nullptr && SDL_strcasecmp(driver, "x11") == 0 ? started_visible
                                                                         : started_invisible;
        release_sprites();
    }
    if (server > 0) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }
    std::exit(result);
}

TEST(VideoDriver, ADisplayServerNotYetUpIsWaitedForAndOneNeverUpIsGivenUp) {
    const struct {
        int delay_ms;
        int expected;
    } cases[] = {{300, started_visible}, {-1, not_started}};
    for (const auto& c : cases) {
        SCOPED_TRACE("server after " + std::to_string(c.delay_ms) + " ms");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) start_before_the_server(c.delay_ms);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the start did not end by itself";
        EXPECT_EQ(WEXITSTATUS(status), c.expected);
    }
}

TEST(VideoDriver, InvisibleDriversOnlyWhenAskedFor) {
    struct Case {
        const char* asked;
        bool invisible_allowed;
    };
    const Case cases[] = {
        {nullptr, false},        {"", false},
        {"offscreen", true},     {"dummy", true},
        {"x11,offscreen", true}, {"x11,,offscreen", true},
        {"x11", false},          {"offscreen2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked ? c.asked : "(unset)");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) start_without_display(c.asked);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (c.invisible_allowed) {
            EXPECT_EQ(WEXITSTATUS(status), started_invisible);
        } else {
            // A console with a graphics device may still start the visible KMSDRM driver.
            EXPECT_NE(WEXITSTATUS(status), started_invisible);
        }
    }
}

} // namespace
