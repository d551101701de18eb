// Draws the frame of the main menu open over a full board of 48 cards (96 scaled, blended card
// sprites, the dark layer, the box and five texts) at 1920 x 1080 with the real content and
// SDL's software renderer, and reports it against the 60-frames-a-second period.
//
// Run from the build folder: bench/screens/screens_frame_bench (it reads the game folder from
// QUILLORA_DIST_DIR, default build/dist, and uses the offscreen video driver unless told).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/content/assets.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/main_menu.h"
#include "game/program_state.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"

namespace {

// The display drawn into: a 1920 x 1080 window surface.
bool open_game(const std::string& dist) {
    reset_program_state();
    fill_board();
    load_fonts();
    game_dir = dist + "/";
    current_language = "en_GB";
    current_display_mode = DisplayMode::Windowed;
    current_resolution = "1920x1080";
    choose_start_language();
    if (!init_sprites()) return false;
    build_resolution_list();
    display_size(true);
    layout_board();
    if (!open_display()) return false;
    load_pictures();
    build_text_sprites(true);
    set_sprite_filtering(1);
    deal_board();
    game_state = GameState::MainMenu;
    return true;
}

void draw_menu_frame() {
    draw_sprite(0, 0, 0);
    draw_board();
    draw_main_menu();
}

// The parts of that frame: the background picture, the 96 card sprites, the menu overlay.
void BM_Background(benchmark::State& state) {
    for (auto _ : state) draw_sprite(0, 0, 0);
}
BENCHMARK(BM_Background)->Unit(benchmark::kMillisecond);

void BM_Board(benchmark::State& state) {
    for (auto _ : state) draw_board();
}
BENCHMARK(BM_Board)->Unit(benchmark::kMillisecond);

void BM_MenuOverlay(benchmark::State& state) {
    for (auto _ : state) draw_main_menu();
}
BENCHMARK(BM_MenuOverlay)->Unit(benchmark::kMillisecond);

// Drawing only: what the game spends of its frame before the present.
void BM_BoardAndMenuDraw(benchmark::State& state) {
    for (auto _ : state) draw_menu_frame();
}
BENCHMARK(BM_BoardAndMenuDraw)->Unit(benchmark::kMillisecond);

// Drawing and presenting, with no frame pacing: the whole cost of a frame on the renderer.
void BM_BoardAndMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        draw_menu_frame();
        flip_buffers();
    }
    // A quarter of the 60 Hz frame period, for comparison in the report.
    state.counters["budget_ms"] = 1000.0 / 60.0 / 4.0;
}
BENCHMARK(BM_BoardAndMenuFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* dist = std::getenv("QUILLORA_DIST_DIR");
    if (!open_game(dist != nullptr ? dist : "dist")) {
        std::fprintf(stderr, "the game could not be prepared (content in QUILLORA_DIST_DIR?)\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
