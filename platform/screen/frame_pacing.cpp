// Frame pacing of flip_buffers on the monotonic clock, in nanoseconds. The wait sleeps until
// the deadline with an absolute clock_nanosleep instead of reading the timer in a loop, so a
// paced frame costs no processor time while it waits.
#include "platform/screen/screen_internal.h"

#include <time.h>

namespace {

constexpr uint64_t ticks_per_second = 1'000'000'000;

// A wake-up this little after the deadline is the sleep's own latency, not a late frame: the
// next period then runs from the deadline, so the rate stays exact on average. A later wake-up
// counts from the time read, as a late frame does: lost time is not caught up.
constexpr uint64_t wake_latency_allowance = 500'000;

} // namespace

uint64_t pacing_now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint64_t>(t.tv_sec) * ticks_per_second + static_cast<uint64_t>(t.tv_nsec);
}

uint64_t pacing_frequency() {
    return ticks_per_second;
}

uint64_t frame_period_for(uint64_t frequency, int frames_per_second) {
    if (frames_per_second <= 0) return 0;
    return frequency / (static_cast<uint64_t>(frames_per_second) + 1);
}

bool frame_period_passed(const FramePacing& pacing, uint64_t now) {
    return now < pacing.last_flip ? false : now - pacing.last_flip > pacing.period;
}

uint64_t frame_wait_ticks(const FramePacing& pacing, uint64_t now) {
    if (frame_period_passed(pacing, now)) return 0;
    uint64_t deadline = pacing.last_flip + pacing.period + 1;
    return now < deadline ? deadline - now : 0;
}

uint64_t next_last_flip(const FramePacing& pacing, uint64_t now, bool waited) {
    const uint64_t deadline = pacing.last_flip + pacing.period + 1;
    return waited && now >= deadline && now - deadline <= wake_latency_allowance ? deadline : now;
}

void wait_for_frame(FramePacing& pacing) {
    if (pacing.period == 0) return;
    uint64_t now = pacing_now();
    bool waited = false;
    while (!frame_period_passed(pacing, now)) {
        const uint64_t deadline = pacing.last_flip + pacing.period + 1;
        const timespec at{static_cast<time_t>(deadline / ticks_per_second),
                          static_cast<long>(deadline % ticks_per_second)};
        // An interrupted sleep simply sleeps again until the same deadline.
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        now = pacing_now();
        waited = true;
    }
    pacing.last_flip = next_last_flip(pacing, now, waited);
}
