// Frame pacing at 60 frames a second with nothing drawn: how far each flip's period strays
// from the set one (1/61 s), and what the wait costs in processor time. The flips run on the
// software compositor's offscreen screen, so the numbers are the pacing's alone.
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double now_seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

bool open_screen() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("QUILLORA_RENDERER", "software", 1);
    return init_sprites() && open_window(0, 0, 0, 320, 200, "bench", window_flag_centre_screen) &&
           open_window_screen(window_handle(0), 0, 0, 320, 200, 0, 0, 0, 0);
}

// The wait the pacing used before: sleep until 0.3 ms before the deadline, then read the
// clock until the period has passed. Kept here to compare against.
void spin_wait(double& last_flip, double period) {
    double now = now_seconds();
    while (now - last_flip <= period) {
        const double left = last_flip + period - now;
        if (left > 300e-6) {
            const double sleep = left - 300e-6;
            timespec t{static_cast<time_t>(sleep),
                       static_cast<long>((sleep - std::floor(sleep)) * 1e9)};
            nanosleep(&t, nullptr);
        }
        now = now_seconds();
    }
    last_flip = now;
}

// 600 paced flips (ten seconds): the period between the ends of successive flips against the
// set period, in microseconds, and the processor time over the wall time. Argument 0: the
// layer's flip_buffers; 1: the earlier sleep-then-spin wait, with nothing presented.
void BM_PacingJitter(benchmark::State& state) {
    if (!open_screen()) {
        state.SkipWithError("no screen");
        return;
    }
    const bool spin = state.range(0) == 1;
    double spin_last_flip = 0;
    constexpr int frames = 600;
    const double period = 1.0 / 61.0;
    std::vector<double> ends;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        ends.clear();
        set_frame_rate(60);
        flip_buffers();
        const double cpu_start = process_cpu_seconds(), wall_start = now_seconds();
        for (int f = 0; f < frames; ++f) {
            if (spin)
                spin_wait(spin_last_flip, period);
            else
                flip_buffers();
            ends.push_back(now_seconds());
        }
        cpu += process_cpu_seconds() - cpu_start;
        wall += now_seconds() - wall_start;
    }
    std::vector<double> deviations;
    double sum = 0;
    for (size_t i = 1; i < ends.size(); ++i) {
        const double d = ends[i] - ends[i - 1];
        sum += d;
        deviations.push_back(std::abs(d - period) * 1e6);
    }
    const double mean = sum / static_cast<double>(ends.size() - 1);
    double square = 0;
    for (size_t i = 1; i < ends.size(); ++i)
        square += std::pow((ends[i] - ends[i - 1] - mean) * 1e6, 2);
    std::sort(deviations.begin(), deviations.end());
    state.counters["mean_period_us"] = mean * 1e6;
    state.counters["rate_error_ppm"] = (mean - period) / period * 1e6;
    state.counters["jitter_sd_us"] = std::sqrt(square / static_cast<double>(deviations.size()));
    state.counters["median_abs_dev_us"] = deviations[deviations.size() / 2];
    state.counters["p99_abs_dev_us"] = deviations[deviations.size() * 99 / 100];
    state.counters["max_abs_dev_us"] = deviations.back();
    state.counters["share_of_one_core"] = cpu / wall;
    release_sprites();
}
BENCHMARK(BM_PacingJitter)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
