// Draws the frame of the main menu open over a full board of 48 cards (96 scaled, blended card
// sprites, the dark layer, the box and five texts) at 1920 x 1080 with the real content and
// the software compositor, and reports it against the 60-frames-a-second period.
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
#include "platform/screen/compositor.h"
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
    // The frame is shown only while the screen is active, as when the player looks at it.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(screen_state().screen.window);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    while (poll_window_event() != 0) {
    }
    if (!is_screen_active()) return false;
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

// The compositor draws again only what differs from the frame last shown. Forgetting the shown
// frame before each one makes it draw and copy every pixel: the cost of a frame in which
// everything changes (the argument picks how much of the frame is drawn: 0 the background,
// 1 with the board, 2 with the menu over it as well).
void BM_EveryPixelRedrawn(benchmark::State& state) {
    const int parts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        forget_shown_frame(screen_state().screen);
        draw_sprite(0, 0, 0);
        if (parts >= 1) draw_board();
        if (parts >= 2) draw_main_menu();
        flip_buffers();
    }
    // A quarter of the 60 Hz frame period, for comparison in the report.
    state.counters["budget_ms"] = 1000.0 / 60.0 / 4.0;
}
BENCHMARK(BM_EveryPixelRedrawn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same frame again and again, as while the player looks at the menu: only the comparison
// with the frame shown is left.
void BM_UnchangedFrame(benchmark::State& state) {
    for (auto _ : state) {
        draw_menu_frame();
        flip_buffers();
    }
}
BENCHMARK(BM_UnchangedFrame)->Unit(benchmark::kMillisecond);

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
