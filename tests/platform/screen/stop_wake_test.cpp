// A stop signal wakes a screen asleep in its event wait, which SDL's own wait would otherwise
// sleep through to its end. A program of its own: the signal's flag never resets, and each of
// the three signals is caught only once.
#include "tests/platform/screen/screen_test_support.h"

#include "platform/util/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Far longer than any wait here may last: a wait that ends well before it was woken.
constexpr int long_wait = 60000;

class StopWakeTest : public WindowScreenTest {
  protected:
    void SetUp() override {
        WindowScreenTest::SetUp();
        ASSERT_EQ(catch_stop_signals(wake_event_wait), 1);
    }
};

TEST_F(StopWakeTest, ASignalDuringTheWaitEndsIt) {
    std::thread signal_later([] {
        std::this_thread::sleep_for(milliseconds(200));
        kill(getpid(), SIGTERM);
    });
    const auto start = Clock::now();
    EXPECT_EQ(wait_for_event(long_wait), 1);
    signal_later.join();
    EXPECT_LT(Clock::now() - start, milliseconds(long_wait / 2)) << "the wait ran to its end";
    EXPECT_EQ(stop_signal_received(), 1);
    EXPECT_EQ(poll_window_event(), 0) << "the wake is no window event";
}

TEST_F(StopWakeTest, ASignalBeforeTheWaitEndsItAtOnce) {
    kill(getpid(), SIGINT);
    const auto start = Clock::now();
    EXPECT_EQ(wait_for_event(long_wait), 1);
    EXPECT_LT(Clock::now() - start, milliseconds(long_wait / 2)) << "the wait ran to its end";
}

} // namespace
