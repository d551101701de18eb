// Start-up costs of the content: fitting one full-screen picture (1920 x 1080, the size of the
// game's background, title and logo) to common screen sizes, and rendering every text sprite.
#include <benchmark/benchmark.h>

#include "game/content/assets.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"

namespace {

// Picture 0 is the full-screen source, and sw and sh are the target screen size from the
// arguments. Images 0 and 1 are freed only once, after the last iteration.
void BM_FitToScreen(benchmark::State& state) {
    int sw = int(state.range(0)), sh = int(state.range(1));
    for (auto _ : state) {
        // The picture is recreated with the timer paused, so each timed fit starts from a fresh
        // 1920 x 1080 picture and its creation cost is left out.
        state.PauseTiming();
        create_image(0, 1920, 1080, 32, 0xFF336699);
        state.ResumeTiming();
        FitPlacement placement{};
        benchmark::DoNotOptimize(fit_to_screen(sw, sh, placement));
    }
    free_image(0);
    free_image(1);
}
BENCHMARK(BM_FitToScreen)
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({2560, 1080})
    ->Unit(benchmark::kMillisecond);

void BM_BuildTextSprites(benchmark::State& state) {
    // Argument 0 or 1 is passed straight to build_text_sprites.
    bool with_lists = state.range(0) != 0;
    // Needs a real window and screen. Where none can be opened, the run is skipped with an error
    // instead of building sprites.
    if (!init_sprites() || !open_window(0, 0, 0, 1920, 1080, "bench", window_flags_borderless) ||
        !open_window_screen(window_handle(0), 0, 0, 1920, 1080, 0, 0, 0, flip_vsync)) {
        state.SkipWithError("no screen");
        return;
    }
    screen_width = 1920;
    screen_height = 1080;
    load_fonts();
    // Set up once, before the timed loop, so only build_text_sprites is measured.
    create_sprite(30, 640, 640, sprite_mode_alpha);
    create_image(51, 16, 16, 32, 0xFF0000FF);
    create_image(53, 16, 16, 32, 0xFFFF0000);
    const char* keys[] = {"tMenuSTART",      "tMenuCONTINUE",   "tMenuSETTINGS", "tMenuCREDITS",
                          "tMenuQUIT",       "tMenuOK",         "tMenuCANCEL",   "tMenuYES",
                          "tMenuNO",         "tMenuLANGUAGE",   "tMenuMUSIC",    "tMenuGAMESCREEN",
                          "tMenuSCREENMODE", "tMenuFULLSCREEN", "tMenuWINDOWED", "tMenuBORDERLESS"};
    // Each menu text is its key minus the five-character prefix, e.g. "tMenuSTART" gives "START".
    for (const char* key : keys) map_element(text_map, key) = std::string(key).substr(5);
    map_element(text_map, "tQuestionsQUIT") = "Do you really want to quit the game now?";
    map_element(text_map, "tQuestionsSTART") = "Start a new game and give up this one?";
    // Twelve languages and twenty resolutions give argument 1 a fixed amount of list work on every
    // run.
    language_list.assign(12, LanguageEntry{"Language", "xx_XX"});
    resolution_list.assign(20, "1920x1080");
    for (auto _ : state) build_text_sprites(with_lists);
    // Teardown runs in the reverse order of setup.
    close_screen();
    close_window(0);
    release_sprites();
}
BENCHMARK(BM_BuildTextSprites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
