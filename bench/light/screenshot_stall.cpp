// How long the frames around a screenshot take at 1920x1080 while a pair of cards fades: the S
// key through the real main loop (the picture grabbed in the frame, the file written on a helper
// thread), side by side with the same grab and save done on the game's thread within the frame.
// Runs on SDL's offscreen video driver with the software compositor; the background is a real
// picture (the game's own background.png, given as the argument) so the PNG encoder has real
// work. Prints the longest frame and the frame period, three rounds each; STALL_TRACE=1 prints
// every frame's time as well.
//
//   screenshot_stall BACKGROUND.png
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/config/screenshot.h"
#include "game/content/display.h"
#include "game/flow/board.h"
#include "game/flow/main_loop.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

void focus() {
    for (uint32_t id = 1; id < 256; ++id)
        if (SDL_GetWindowFromID(id)) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.windowID = id;
            e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
            SDL_PushEvent(&e);
        }
}

// Two matching cards up, so the frames fade them.
void turn_pair() {
    const int card = board_cell(0, 0).card;
    for (int i = 1; i < board_cell_count; ++i) {
        BoardPlace p{i / board_rows, i % board_rows};
        if (board_cell(p.column, p.row).card != card) continue;
        board_cell(0, 0).state = FaceUp;
        board_cell(p.column, p.row).state = FaceUp;
        first_pick = {0, 0};
        second_pick = p;
        picks = 2;
        fade_level = 255;
        cards_left = board_cell_count;
        return;
    }
}

// The longest of 40 frames (each a whole pass with its pacing) around one screenshot.
double longest_frame(bool on_game_thread, const std::string& folder) {
    turn_pair();
    double longest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        if (!on_game_thread && frame == 10) key(SDL_SCANCODE_S, true);
        if (!on_game_thread && frame == 11) key(SDL_SCANCODE_S, false);
        const Clock::time_point start = Clock::now();
        run_frame();
        if (on_game_thread && frame == 11) {
            grab_screen_to_sprite(4, 0, 0, screen_width, screen_height);
            save_sprite_png(4, folder + "on the game's thread.png");
        }
        longest = std::max(longest, ms(Clock::now() - start));
        if (getenv("STALL_TRACE"))
            std::printf("  frame %d %.1f ms\n", frame, ms(Clock::now() - start));
    }
    finish_screenshot(true);
    return longest;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshot_stall BACKGROUND.png\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_VIDEO_EGL_DRIVER", "none", 0);
    std::ifstream in(argv[1], std::ios::binary);
    const std::string background{std::istreambuf_iterator<char>(in), {}};
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("screenshot_stall." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    if (!init_sprites() || !init_keyboard() || !init_mouse()) return 1;
    reset_program_state();
    game_dir = save_dir = folder.string() + "/";
    current_display_mode = DisplayMode::Windowed;
    current_resolution = "1920x1080";
    screen_width = 1920;
    screen_height = 1080;
    fill_board();
    if (!open_display()) return 1;
    show_game_window();
    if (!load_sprite(0, background.data(), background.size())) return 1;
    // Cards as pictures of their own, so the fade has real work.
    for (int card = 5; card <= 28; ++card)
        if (!load_sprite(card, background.data(), background.size(), sprite_mode_alpha)) return 1;
    layout_board();
    focus();
    game_state = GameState::Playing;
    for (int i = 0; i < 5; ++i) run_frame();
    std::printf("frame period %.1f ms; longest of 40 frames around a screenshot, 1920x1080:\n",
                1000.0 / 61);
    for (int round = 1; round <= 3; ++round) {
        const double before = longest_frame(true, save_dir);
        const double after = longest_frame(false, save_dir);
        std::printf("round %d: saved on the game's thread %7.1f ms   grabbed, written by a helper "
                    "%7.1f ms\n",
                    round, before, after);
    }
    close_display();
    release_sprites();
    std::filesystem::remove_all(folder);
    return 0;
}
