// Monitor and mode snapshots taken before, during and after the screen service, against a
// private X server with two screens of different sizes (SDL lists each as a monitor).
#include "platform/screen/screen.h"
#include "tests/platform/screen/x11_display.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <string>

namespace {

struct Size {
    int width, height;
};
constexpr Size Screens[] = {{800, 600}, {640, 480}};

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
    void TearDown() override {
        release_sprites();
        unsetenv("DISPLAY");
    }
    PrivateDisplay server_{
        {{Screens[0].width, Screens[0].height}, {Screens[1].width, Screens[1].height}}, false};
};

// A look before the service keeps the display connection open until the service ends: an X
// server started for the game alone ends with its last client.
TEST_F(DesktopsTest, MonitorsAreCountedBeforeTheServiceStartsAndTheDisplayStaysOpen) {
    expect_both_screens();
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // The look leaves nothing behind that would stop the service from starting.
    ASSERT_NE(init_sprites(), 0);
    expect_both_screens();
    release_sprites();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the service's end also ends the look's video";
    // A look without the service is ended by the service's end all the same.
    expect_both_screens();
    release_sprites();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(DesktopsTest, ModesOfThePrimaryMonitorAreListedBeforeTheServiceStarts) {
    ASSERT_GT(examine_screen_modes(), 0);
    bool found = false;
    while (next_screen_mode())
        if (screen_mode_width() == Screens[0].width && screen_mode_height() == Screens[0].height)
            found = true;
    EXPECT_TRUE(found);
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    release_sprites();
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
