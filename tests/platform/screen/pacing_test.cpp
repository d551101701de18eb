// Frame pacing: the period for a frame rate, the first flip after setting it, a late frame
// followed by no wait (lost time is not caught up), and where the next period starts after a
// sleep.
#include "tests/platform/screen/screen_test_support.h"

namespace {

TEST(FramePacing, PeriodIsTheFrequencyOverRatePlusOne) {
    const struct {
        uint64_t frequency;
        int rate;
        uint64_t period;
    } cases[] = {{1'000'000'000, 60, 16'393'442},
                 {1'000'000, 60, 16'393},
                 {10'000'000, 30, 322'580},
                 {1'000, 0, 0},
                 {1'000, -1, 0}};
    for (const auto& c : cases) EXPECT_EQ(frame_period_for(c.frequency, c.rate), c.period);
}

TEST(FramePacing, WaitEndsStrictlyAfterOnePeriod) {
    FramePacing pacing{1000, 5000};
    EXPECT_FALSE(frame_period_passed(pacing, 5000));
    EXPECT_EQ(frame_wait_ticks(pacing, 5000), 1001u);
    EXPECT_FALSE(frame_period_passed(pacing, 6000)) << "exactly one period is not more";
    EXPECT_EQ(frame_wait_ticks(pacing, 6000), 1u);
    EXPECT_TRUE(frame_period_passed(pacing, 6001));
    EXPECT_EQ(frame_wait_ticks(pacing, 6001), 0u);
    EXPECT_TRUE(frame_period_passed(FramePacing{1000, 0}, 1001)) << "first flip after setting";
}

TEST(FramePacing, ASleepThatWokeJustAfterTheDeadlineRestartsFromTheDeadline) {
    const FramePacing pacing{16'393'442, 1'000'000'000};
    const uint64_t deadline = 1'016'393'443;
    const struct {
        uint64_t now;
        bool waited;
        uint64_t last_flip;
    } cases[] = {
        {deadline, true, deadline},
        {deadline + 80'000, true, deadline},            // the sleep's usual latency
        {deadline + 500'000, true, deadline},           // the most taken as latency
        {deadline + 500'001, true, deadline + 500'001}, // a late frame: no catching up
        {deadline + 80'000, false, deadline + 80'000},  // no wait: the frame itself was late
        {deadline + 40'000'000, false, deadline + 40'000'000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(next_last_flip(pacing, c.now, c.waited), c.last_flip) << c.now - deadline;
}

using PacingTest = WindowScreenTest;

TEST_F(PacingTest, SixtyGivesAPeriodOfOneSixtyFirst) {
    ASSERT_EQ(set_frame_rate(60), 1);
    EXPECT_EQ(screen_state().pacing.period, pacing_frequency() / 61);
    EXPECT_EQ(pacing_frequency(), 1'000'000'000u);
    EXPECT_EQ(screen_state().pacing.last_flip, 0u);
    EXPECT_EQ(set_frame_rate(-5), 0);
}

TEST_F(PacingTest, FlipsAreAtLeastOnePeriodApartAndALateFrameDoesNotWait) {
    ASSERT_EQ(set_frame_rate(60), 1);
    const uint64_t period = screen_state().pacing.period;
    const uint64_t before_first = pacing_now();
    flip_buffers();
    const uint64_t first = screen_state().pacing.last_flip;
    EXPECT_GE(first, before_first);
    flip_buffers();
    const uint64_t second = screen_state().pacing.last_flip;
    EXPECT_GT(second - first, period);

    // A frame of 40 ms: the next flip returns with the time it read, not first + period.
    SDL_Delay(40);
    const uint64_t before_late = pacing_now();
    EXPECT_EQ(frame_wait_ticks(screen_state().pacing, before_late), 0u);
    flip_buffers();
    EXPECT_GE(screen_state().pacing.last_flip, before_late);
}

} // namespace
