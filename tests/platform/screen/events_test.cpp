// Window events through the one event pump, with SDL events injected as a video driver would
// deliver them: codes, duplicates, minimize and restore, clicks over the client area.
#include "tests/platform/screen/screen_test_support.h"

#include <vector>

namespace {

// Polls until poll_window_event returns 0 and keeps the codes in order, so each test compares the
// whole sequence: an extra, missing or reordered code fails.
std::vector<int> drain() {
    std::vector<int> codes;
    for (int code = poll_window_event(); code != 0; code = poll_window_event())
        codes.push_back(code);
    return codes;
}

using EventTest = WindowScreenTest;

TEST_F(EventTest, NothingPendingGivesZeroAtOnce) {
    EXPECT_EQ(poll_window_event(), 0);
    EXPECT_EQ(event_window(), -1);
}

TEST_F(EventTest, WindowEventsMapToTheirCodes) {
    const struct {
        SDL_WindowEventID event;
        int code;
    } cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, window_deactivated},
        {SDL_WINDOWEVENT_FOCUS_GAINED, window_activated},
        {SDL_WINDOWEVENT_EXPOSED, window_repaint},
        {SDL_WINDOWEVENT_CLOSE, close_requested},
        {SDL_WINDOWEVENT_MOVED, window_moved},
        {SDL_WINDOWEVENT_MAXIMIZED, window_maximized},
    };
    // Each event is drained on its own, so every vector holds exactly the one code that event maps
    // to.
    for (const auto& c : cases) {
        push_window_event(window(), c.event);
        EXPECT_EQ(drain(), std::vector<int>{c.code}) << c.code;
    }
    // After polling a close request, event_window names the window it came from, here slot 0.
    push_window_event(window(), SDL_WINDOWEVENT_CLOSE);
    EXPECT_EQ(poll_window_event(), close_requested);
    EXPECT_EQ(event_window(), 0);
    EXPECT_EQ(find_window(0) != nullptr, true) << "a close request leaves the window open";
}

// Only identical events in a row collapse: EXPOSED, EXPOSED, CLOSE, EXPOSED gives three codes,
// since the last repaint follows a close.
TEST_F(EventTest, AnIdenticalEventIsNotQueuedTwiceInARow) {
    push_window_event(window(), SDL_WINDOWEVENT_EXPOSED);
    push_window_event(window(), SDL_WINDOWEVENT_EXPOSED);
    push_window_event(window(), SDL_WINDOWEVENT_CLOSE);
    push_window_event(window(), SDL_WINDOWEVENT_EXPOSED);
    EXPECT_EQ(drain(), (std::vector<int>{window_repaint, close_requested, window_repaint}));
}

TEST_F(EventTest, MinimizeIsReportedAloneAndRestoreIsFollowedByResize) {
    push_window_event(window(), SDL_WINDOWEVENT_MINIMIZED);
    // A size change to 0 x 0 while minimized yields no code, so the minimize is drained alone.
    push_window_event(window(), SDL_WINDOWEVENT_SIZE_CHANGED, 0, 0);
    EXPECT_EQ(drain(), std::vector<int>{window_minimized});
    EXPECT_EQ(is_screen_active(), 0) << "a minimized window is not active";
    // Restore followed by a real size change gives restored, then resized, and the surface becomes
    // active again.
    push_window_event(window(), SDL_WINDOWEVENT_RESTORED);
    push_window_event(window(), SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
    EXPECT_EQ(drain(), (std::vector<int>{window_restored, window_resized}));
    EXPECT_EQ(is_screen_active(), 1);
}

TEST_F(EventTest, ANewerResizeReplacesAPendingOne) {
    push_window_event(window(), SDL_WINDOWEVENT_SIZE_CHANGED, 100, 80);
    push_window_event(window(), SDL_WINDOWEVENT_EXPOSED);
    // The second resize replaces the pending 100 x 80 one, and the single resize code comes after
    // the repaint that was queued between them.
    push_window_event(window(), SDL_WINDOWEVENT_SIZE_CHANGED, 120, 90);
    EXPECT_EQ(drain(), (std::vector<int>{window_repaint, window_resized}));
}

TEST_F(EventTest, ReleasesOverTheClientAreaAreClicks) {
    const struct {
        uint8_t button;
        int x, y;
        std::vector<int> codes;
    } cases[] = {
        {SDL_BUTTON_LEFT, 10, 10, {left_click}},
        {SDL_BUTTON_RIGHT, 0, 0, {right_click}},
        {SDL_BUTTON_LEFT, width - 1, height - 1, {left_click}},
        {SDL_BUTTON_LEFT, width, 10, {}},
        {SDL_BUTTON_RIGHT, 10, -1, {}},
        {SDL_BUTTON_MIDDLE, 10, 10, {}},
    };
    // The client area is 0 to width - 1 and 0 to height - 1: x = width and y = -1 give nothing, as
    // does the middle button.
    for (const auto& c : cases) {
        push_button(window(), c.button, true, c.x, c.y);
        EXPECT_EQ(drain(), std::vector<int>{}) << "a press is no click";
        push_button(window(), c.button, false, c.x, c.y);
        EXPECT_EQ(drain(), c.codes) << c.x << "," << c.y;
    }
    // A press with a click count of 2 reports a double click at once, without waiting for the
    // release.
    push_button(window(), SDL_BUTTON_LEFT, true, 5, 5, 2);
    EXPECT_EQ(drain(), std::vector<int>{left_double_click});
}

TEST_F(EventTest, ClosingAWindowDropsItsEventsAndKeepsOthers) {
    ASSERT_EQ(open_window(1, 0, 0, 20, 20, "other", window_flag_hidden), 1);
    SDL_Window* other = find_window(1)->sdl;
    push_window_event(other, SDL_WINDOWEVENT_EXPOSED);
    push_window_event(window(), SDL_WINDOWEVENT_CLOSE);
    push_window_event(other, SDL_WINDOWEVENT_CLOSE);
    // The pump queues codes for both windows before window 1 closes, so closing has to remove its
    // repaint and close from the queue, leaving only window 0's close.
    pump_events();
    close_window(1);
    EXPECT_EQ(drain(), std::vector<int>{close_requested});
    EXPECT_EQ(window_handle(1), 0);
    // These calls on the closed slot must be tolerated; its mouse position then reads -1.
    set_window_hidden(1, 0);
    activate_window(1);
    EXPECT_EQ(window_mouse_x(1), -1);
}

TEST_F(EventTest, FocusDecidesWhetherTheWindowSurfaceIsActive) {
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    drain();
    EXPECT_EQ(is_screen_active(), 0);
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    drain();
    EXPECT_EQ(is_screen_active(), 1);
    // Closing the surface makes it inactive whatever the focus.
    close_screen();
    EXPECT_EQ(is_screen_active(), 0);
    EXPECT_NE(window_handle(0), 0) << "closing the surface keeps the window";
}

TEST_F(EventTest, TheQueueStaysBoundedWhenNobodyPolls) {
    // Alternating two events keeps neighbours different, so duplicate folding cannot shrink the
    // queue and only the 1024-entry bound limits it.
    for (int i = 0; i < 3000; ++i)
        push_window_event(window(), i % 2 ? SDL_WINDOWEVENT_EXPOSED : SDL_WINDOWEVENT_MOVED);
    pump_events();
    EXPECT_LE(screen_state().events.size(), 1024u);
}

} // namespace
