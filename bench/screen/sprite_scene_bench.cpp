// The game's heaviest frame on the software compositor: a full-screen background, 48 card
// shadows and 48 cards scaled and blended, a darkening layer over the whole screen and a dialog
// box. Reports the processor time of one frame as a share of the 16.39 ms frame period, and the
// processor use of a run paced at 60 frames a second as a share of one core.
//
// The compositor draws again only what differs from the frame last shown, so each measure is
// taken for three kinds of frame: every pixel changes (the darkening layer's intensity changes
// every frame, so the whole screen is blended and copied to the window again), one card fades
// (what a turn of the game animates), and nothing changes (a player thinking).
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

constexpr double frame_period_s = 1.0 / 61.0;
constexpr int card_texture = 256;

enum Slot { Background = 0, Dark = 29, Box = 30, Shadow = 31, FirstCard = 5 };

// Fills a sprite with a pattern and an alpha ramp, so blending does real work.
void paint(int slot, int width, int height, uint32_t rgb, bool ramp) {
    create_sprite(slot, width, height, sprite_mode_alpha);
    SpriteRecord* s = find_sprite(slot);
    const PixelEdit pixels = s->pixels.edit();
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t alpha = ramp ? static_cast<uint32_t>(64 + (x * 191) / width) : 255u;
            pixels.data[static_cast<size_t>(y) * pixels.width + x] =
                (rgb ^ ((x ^ y) & 0x1F)) | (alpha << 24);
        }
    upload_sprite(*s);
}

bool open_scene(int width, int height) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    if (!init_sprites()) return false;
    if (!open_window(0, 0, 0, width, height, "bench", window_flag_centre_screen)) return false;
    if (!open_window_screen(window_handle(0), 0, 0, width, height, 0, 0, 0, 0)) return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = static_cast<uint32_t>(window_handle(0));
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&e);
    while (poll_window_event()) {
    }
    paint(Background, width, height, 0x406080, false);
    paint(Dark, width, height, 0, false);
    paint(Box, width * 2 / 3, height * 2 / 3, 0xC0D46C, true);
    paint(Shadow, card_texture, card_texture, 0x101010, true);
    for (int c = 0; c < 24; ++c)
        paint(FirstCard + c, card_texture, card_texture, 0x203040 * c, true);
    set_sprite_filtering(1);
    return true;
}

enum Change { EveryPixel = 0, OneCard = 1, Nothing = 2 };

void draw_scene(int width, int height, int frame, int change) {
    draw_sprite(Background, 0, 0);
    const int card_w = width / 10, card_h = height / 7;
    for (int i = 0; i < 48; ++i) {
        int x = width / 10 + (i % 8) * card_w, y = height / 14 + (i / 8) * card_h;
        int level = change == OneCard && i == 20 ? 255 - frame % 32 * 8 : 255;
        zoom_sprite(Shadow, card_w - 8, card_h - 8);
        draw_sprite_blended(Shadow, x + 4, y + 4, level / 2 + 1);
        zoom_sprite(FirstCard + i % 24, card_w - 8, card_h - 8);
        draw_sprite_blended(FirstCard + i % 24, x, y, level);
    }
    draw_sprite_blended(Dark, 0, 0, change == EveryPixel ? 128 + frame % 2 : 128);
    draw_sprite_blended(Box, width / 6, height / 6, 255);
}

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Processor time of drawing and presenting one frame, unpaced.
void BM_SpriteScene(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    if (!open_scene(width, height)) {
        state.SkipWithError("no screen");
        return;
    }
    set_sprite_filtering(static_cast<int>(state.range(2)));
    const int change = static_cast<int>(state.range(3));
    set_frame_rate(0);
    int frame = 0;
    for (auto _ : state) {
        draw_scene(width, height, frame++, change);
        flip_buffers();
    }
    state.counters["share_of_frame_period"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * frame_period_s,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    release_sprites();
}
// Third argument: 1 bilinear filtering as the game sets it, 0 point sampling for comparison.
// Fourth: 0 every pixel changes, 1 one card fades, 2 nothing changes.
BENCHMARK(BM_SpriteScene)
    ->Args({1280, 720, 1, EveryPixel})
    ->Args({1920, 1080, 1, EveryPixel})
    ->Args({1920, 1080, 0, EveryPixel})
    ->Args({1920, 1080, 1, OneCard})
    ->Args({1920, 1080, 1, Nothing})
    ->Unit(benchmark::kMillisecond);

// Runs 120 frames paced at 60 a second, each drawn by draw(frame) and flipped, and reports
// processor time over wall time; releases the screen afterwards.
void measure_paced(benchmark::State& state, const std::function<void(int)>& draw) {
    constexpr int frames = 120;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        set_frame_rate(60);
        double cpu_start = process_cpu_seconds();
        auto wall_start = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            draw(f);
            flip_buffers();
        }
        cpu += process_cpu_seconds() - cpu_start;
        wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    }
    state.counters["share_of_one_core"] = cpu / wall;
    state.counters["frames_per_second"] = frames * static_cast<double>(state.iterations()) / wall;
    release_sprites();
}

// Two seconds of frames paced at 60 a second: processor time over wall time.
void BM_PacedSixtyFps(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    if (!open_scene(width, height)) {
        state.SkipWithError("no screen");
        return;
    }
    const int change = static_cast<int>(state.range(2));
    measure_paced(state, [&](int f) { draw_scene(width, height, f, change); });
}
BENCHMARK(BM_PacedSixtyFps)
    ->Args({1280, 720, EveryPixel})
    ->Args({1920, 1080, EveryPixel})
    ->Args({1920, 1080, OneCard})
    ->Args({1920, 1080, Nothing})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The pacing alone, with nothing drawn: what waiting for the period costs.
void BM_PacedEmptyFrames(benchmark::State& state) {
    if (!open_scene(320, 200)) {
        state.SkipWithError("no screen");
        return;
    }
    measure_paced(state, [](int) {});
}
BENCHMARK(BM_PacedEmptyFrames)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
