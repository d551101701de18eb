// The polled mouse on a full-screen display fed by injected motion and buttons: relative
// movement, clamping, release while inactive, and the restart at 0, 0 with every opening.
#include "platform/input/input.h"
#include "tests/platform/screen/screen_test_support.h"

namespace {

// SetUp brings up sprites and then the mouse before opening the display. TearDown releases them in
// the reverse order.
class MouseTest : public ::testing::Test {
  protected:
    static constexpr int width = 320;
    static constexpr int height = 200;
    void SetUp() override {
        ASSERT_EQ(init_sprites(), 1);
        ASSERT_EQ(init_mouse(), 1);
        open_and_activate();
    }
    void TearDown() override {
        release_mouse();
        release_sprites();
    }
    // Opens a 320 by 200 full screen at 32 bits and pumps a focus-gained event, so the screen is
    // active before any examination runs. A test calls this again to reopen.
    void open_and_activate() {
        ASSERT_EQ(open_full_screen(width, height, 32, "test", 0), 1) << SDL_GetError();
        push_window_event(display(), SDL_WINDOWEVENT_FOCUS_GAINED);
        pump_events();
        ASSERT_EQ(is_screen_active(), 1);
    }
    // The test's events target the window held in the screen state.
    SDL_Window* display() const { return screen_state().screen.window; }
};

// Positions stay within 0 to width-1 and 0 to height-1. For example, from (0, 0) a dx of 5000
// stops at 319, and the last step from (319, 199) moves by -1 to (318, 198).
TEST_F(MouseTest, MovesByRelativeMotionClampedToTheScreen) {
    const struct {
        int dx, dy;
        int x, y;
    } steps[] = {{10, 5, 10, 5},
                 {-3, 7, 7, 12},
                 {-100, -100, 0, 0},
                 {5000, 20, width - 1, 20},
                 {0, 5000, width - 1, height - 1},
                 {-1, -1, width - 2, height - 2}};
    for (const auto& s : steps) {
        // Two reports between examinations add up.
        push_motion(display(), s.dx / 2, s.dy / 2);
        // The second report carries the remainder, so odd amounts still add up exactly. For dx -3,
        // -3 / 2 truncates to -1 and the rest is -2.
        push_motion(display(), s.dx - s.dx / 2, s.dy - s.dy / 2);
        ASSERT_EQ(examine_mouse(), 1);
        EXPECT_EQ(mouse_x(), s.x);
        EXPECT_EQ(mouse_y(), s.y);
    }
}

// A button stays down across examinations that bring no new report. Button numbers 0 and 4 lie
// outside the three buttons and read as 0.
TEST_F(MouseTest, ButtonsAreTheLatestReported) {
    const struct {
        uint8_t sdl;
        int button;
    } buttons[] = {{SDL_BUTTON_LEFT, mouse_left},
                   {SDL_BUTTON_RIGHT, mouse_right},
                   {SDL_BUTTON_MIDDLE, mouse_middle}};
    for (const auto& b : buttons) {
        push_button(display(), b.sdl, true, 0, 0);
        ASSERT_EQ(examine_mouse(), 1);
        EXPECT_EQ(mouse_button(b.button), 1);
        ASSERT_EQ(examine_mouse(), 1);
        EXPECT_EQ(mouse_button(b.button), 1) << "held";
        push_button(display(), b.sdl, false, 0, 0);
        ASSERT_EQ(examine_mouse(), 1);
        EXPECT_EQ(mouse_button(b.button), 0);
    }
    EXPECT_EQ(mouse_button(0), 0);
    EXPECT_EQ(mouse_button(4), 0);
}

// While focus is lost, examination returns 0, the position stays at its last value, and relative
// mouse mode is turned off.
TEST_F(MouseTest, InactiveScreenKeepsThePositionAndDropsMotion) {
    push_motion(display(), 30, 40);
    ASSERT_EQ(examine_mouse(), 1);
    push_window_event(display(), SDL_WINDOWEVENT_FOCUS_LOST);
    push_motion(display(), 50, 50);
    EXPECT_EQ(examine_mouse(), 0);
    EXPECT_EQ(mouse_x(), 30);
    EXPECT_EQ(mouse_y(), 40);
    EXPECT_EQ(SDL_GetRelativeMouseMode(), SDL_FALSE) << "the mouse is let go";
    push_window_event(display(), SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_EQ(examine_mouse(), 1);
    EXPECT_EQ(mouse_x(), 30) << "motion while inactive does not count";
}

// Reopening the display resets the position to (0, 0) before any motion arrives. After
// close_screen, examine_mouse fails.
TEST_F(MouseTest, EveryOpeningPutsThePositionBackAtTheOrigin) {
    push_motion(display(), 30, 40);
    ASSERT_EQ(examine_mouse(), 1);
    open_and_activate();
    EXPECT_EQ(mouse_x(), 0);
    EXPECT_EQ(mouse_y(), 0);
    push_motion(display(), 3, 4);
    ASSERT_EQ(examine_mouse(), 1);
    EXPECT_EQ(mouse_x(), 3);
    EXPECT_EQ(mouse_y(), 4);
    close_screen();
    EXPECT_EQ(examine_mouse(), 0);
}

} // namespace
