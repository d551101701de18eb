// The choice of the video driver without a display server: the invisible drivers only when
// SDL_VIDEODRIVER names them. Each case starts the screen service in a child process, so the
// environment and SDL's state of one case cannot reach the next.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

#include "platform/screen/screen.h"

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
