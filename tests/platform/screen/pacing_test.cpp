// Frame pacing: the period for a frame rate, the first flip after setting it, and a late frame
// followed by no wait (lost time is not caught up).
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

using PacingTest = WindowScreenTest;

TEST_F(PacingTest, SixtyGivesAPeriodOfOneSixtyFirst) {
    ASSERT_EQ(set_frame_rate(60), 1);
    EXPECT_EQ(screen_state().pacing.period, SDL_GetPerformanceFrequency() / 61);
    EXPECT_EQ(screen_state().pacing.last_flip, 0u);
    EXPECT_EQ(set_frame_rate(-5), 0);
}

TEST_F(PacingTest, FlipsAreAtLeastOnePeriodApartAndALateFrameDoesNotWait) {
    ASSERT_EQ(set_frame_rate(60), 1);
    const uint64_t period = screen_state().pacing.period;
    const uint64_t before_first = SDL_GetPerformanceCounter();
    flip_buffers();
    const uint64_t first = screen_state().pacing.last_flip;
    EXPECT_GE(first, before_first);
    flip_buffers();
    const uint64_t second = screen_state().pacing.last_flip;
    EXPECT_GT(second - first, period);

    // A frame of 40 ms: the next flip returns with the time it read, not first + period.
    SDL_Delay(40);
    const uint64_t before_late = SDL_GetPerformanceCounter();
    EXPECT_EQ(frame_wait_ticks(screen_state().pacing, before_late), 0u);
    flip_buffers();
    EXPECT_GE(screen_state().pacing.last_flip, before_late);
}

} // namespace
