// The in-process game used by the screen tests.

#include "screens_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/config/diagnostic_log.h"
#include "game/content/assets.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/settings_screen.h"
#include "platform/image/picture.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"

namespace {

// Empty before start_test_game and after stop_test_game; stop_test_game removes the folder only
// when this holds a path, so stopping twice does no harm.
std::filesystem::path temp_folder;
// Kept beside the folder so restart_test_log and finished_log_count reopen and read the same file
// that start_test_game opened.
std::filesystem::path log_path;

} // namespace

bool start_test_game(DisplayMode mode, const std::string& resolution, const std::string& language,
                     std::string& why) {
    const char* dist = std::getenv("QUILLORA_DIST_DIR");
    if (dist == nullptr) {
        why = "QUILLORA_DIST_DIR is not set";
        return false;
    }
    // mkdtemp rewrites the six X's in place, so the pattern has to be a writable array; on success
    // it holds the path of the folder it made.
    char pattern[] = "/tmp/quillora-screens-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        why = "no temporary folder";
        return false;
    }
    temp_folder = pattern;
    log_path = temp_folder / "test.log";

    // Global tables, state and layout are cleared before anything loads, so a second start in the
    // same process begins from the same zeros as the first.
    clear_languages();
    reset_program_state();
    for (LayoutEntry& entry : layout_table) entry = LayoutEntry{0, 0, 0, 0};
    fill_board();
    load_fonts();
    game_dir = std::string(dist) + "/";
    // The user and save folders point into the temporary folder, so whatever the game writes there
    // is removed with it in stop_test_game.
    user_dir = temp_folder.string() + "/";
    save_dir = user_dir;
    current_language = language;
    current_music = 0;
    current_display_mode = mode;
    current_resolution = resolution;
    if (!open_log(log_path.string(), "screens test")) {
        why = "cannot open the log";
        return false;
    }
    start_logging();
    language_row = choose_start_language();
    if (!init_sprites()) {
        why = "no sprite service";
        return false;
    }
    init_sound();
    build_resolution_list();
    display_size(true);
    layout_board();
    load_music();
    if (!open_display()) {
        why = "the display did not open";
        return false;
    }
    load_pictures();
    build_text_sprites(true);
    set_frame_rate(60);
    set_sprite_filtering(1);
    show_game_window();
    game_state = GameState::MainMenu;
    return true;
}

void stop_test_game() {
    close_display();
    close_log();
    release_sound();
    release_sprites();
    // The error_code overload reports a failed removal in ignored instead of throwing during
    // teardown.
    std::error_code ignored;
    if (!temp_folder.empty()) std::filesystem::remove_all(temp_folder, ignored);
    temp_folder.clear();
}

bool restart_test_log() {
    // The log is closed first so its buffered lines are written before the same path is opened
    // again as a new log.
    close_log();
    if (!open_log(log_path.string(), "screens test")) return false;
    start_logging();
    return true;
}

int finished_log_count(const std::string& text) {
    // The log stays closed after counting until restart_test_log opens it again.
    close_log();
    std::ifstream in(log_path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string log = content.str();
    int count = 0;
    // Each search resumes one character past the last match, so overlapping matches count: "aa" in
    // "aaa" counts 2.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
        ++count;
    }
    return count;
}

void reset_screens_state() {
    fill_board();
    layout_board();
    frame_timer = 0;
    quit_requested = false;
    game_state = GameState::MainMenu;
    // Every duration of the game is a count of frames, so the tests run their frames unpaced,
    // as fast as the game draws them; a display opened again paces at 60 until the next test.
    set_frame_rate(0);
}

std::vector<unsigned> frame_area(int x, int y, int width, int height) {
    // The rectangle goes through a sprite slot, a PNG file and the picture decoder; the slot is
    // freed at once so the next call can grab into it again, and the PNG is overwritten each time.
    if (!grab_screen_to_sprite(screenshot_sprite, x, y, width, height)) return {};
    const std::filesystem::path png = temp_folder / "pixel.png";
    save_sprite_png(screenshot_sprite, png.string());
    free_sprite(screenshot_sprite);
    std::ifstream in(png, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Picture picture;
    if (!decode_picture(bytes.data(), bytes.size(), picture)) return {};
    // A decoded picture of any other size than the one asked for counts as unreadable.
    if (picture.pixels.size() != size_t(width) * size_t(height)) return {};
    std::vector<unsigned> pixels(picture.pixels.begin(), picture.pixels.end());
    // Masking keeps the low 24 bits and drops the alpha byte.
    for (unsigned& p : pixels) p &= 0xFFFFFFu;
    return pixels;
}

unsigned frame_pixel(int x, int y) {
    const std::vector<unsigned> pixel = frame_area(x, y, 1, 1);
    // A masked pixel is at most 0xFFFFFF, so 0xFFFFFFFF marks an unreadable pixel without clashing
    // with any colour.
    return pixel.empty() ? 0xFFFFFFFFu : pixel[0];
}
