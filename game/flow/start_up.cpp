// Start-up in its fixed order up to the first frame, and the folder helper it uses.
// Each start-up step leaves behind what the later ones rely on: the settings before the log,
// the language before any message, the platform services before the display, the display
// before any sprite, the pictures before the texts that draw arrows from them.
#include "game/flow/start_up.h"

#include <cstdlib>

#include "game/config/diagnostic_log.h"
#include "game/config/preferences_file.h"
#include "game/content/assets.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/access_mode.h"
#include "game/flow/board.h"
#include "game/flow/program_end.h"
#include "game/flow/settings_screen.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "platform/util/containers.h"
#include "platform/util/files.h"
#include "platform/util/stop_signals.h"

namespace {

constexpr const char* user_sub_folder = "duskwend game studio/Quillora";

// Starts one platform service with its log line; a failure ends the program with the
// subsystem message followed by the service's name.
void start_service(int (*init)(), const char* log_label, const char* name) {
    if (init()) {
        log_line(log_value(log_label, "OK"));
        return;
    }
    log_line(log_value(log_label, "FAILED"));
    end_with_message(text("tErrorSUBSYSTEM") + "  : " + name);
}

// Sound is optional: without a device the game plays silently, while M and the music setting
// still switch the music on and off for the next start.
bool start_sound() {
    if (init_sound()) {
        log_line(log_value("InitSound:", "OK"));
        return true;
    }
    log_line(log_value("InitSound:", "FAILED"));
    report_problem("Sound:", "no sound device could be opened (" + sound_failure() +
                                 "); the game plays without sound.");
    return false;
}

// The message for a display that could not be reached, naming the display asked for.
std::string no_display_message() {
    const char* display = std::getenv("DISPLAY");
    const std::string named =
        display && *display ? std::string("DISPLAY=") + display : std::string("DISPLAY is not set");
    return text("tErrorDISPLAY") + " (" + named + ")";
}

// Finds the preferences: the program folder wins; otherwise the per-user folder is made when
// missing, read, and becomes the save folder.
void settle_preferences() {
    if (load_preferences(game_dir)) return;
    if (!user_dir.empty()) {
        if (file_size(user_dir) != -2) make_folder_tree(user_dir);
        load_preferences(user_dir);
    }
    save_dir = user_dir;
    if (current_language.empty()) current_language = system_language_code();
    if (current_language.empty()) current_language = "en_GB";
}

} // namespace

bool make_folder_tree(const std::string& path) {
    if (path.empty()) return false;
    std::string full = path;
    if (full.back() != '/') full += '/';
    if (file_size(full) == -2) return true;
    bool all_made = true;
    for (size_t cut = full.find('/'); cut != std::string::npos; cut = full.find('/', cut + 1)) {
        const std::string prefix = full.substr(0, cut + 1);
        if (prefix == "/" || file_size(prefix) == -2) continue;
        if (!create_folder(prefix)) all_made = false;
    }
    return all_made;
}

void prepare_game() {
    // Steps 1 and 2: empty containers, initial values, the board's first fill. A stop signal
    // from here on ends the game at its first frame, as a close request does, and wakes a
    // still screen's wait for it.
    catch_stop_signals(wake_event_wait);
    on_display_lost(end_without_display);
    clear_map(text_map);
    clear_languages();
    reset_program_state();
    for (LayoutEntry& entry : layout_table) entry = LayoutEntry{0, 0, 0, 0};
    fill_board();

    // Step 4: folders.
    game_dir = path_folder_part(program_file_name());
    user_dir = user_data_folder(user_sub_folder);
    save_dir = game_dir;

    // Step 5: preferences.
    settle_preferences();
    // The studio logo decodes on a helper thread while the services start and the display opens.
    start_splash_decoding();
    pending_language = current_language;
    pending_music = current_music;
    pending_display_mode = current_display_mode;
    pending_resolution = current_resolution;

    // Steps 6 and 7: the command line and the log header.
    start_log_from_command_line();
    log_remaining_settings();

    // Step 8: the language; every message from here on is in it. A game without any readable
    // language file would show no text at all, so it does not start.
    language_row = choose_start_language();
    pending_language = current_language;
    if (language_row < 0)
        end_with_caption("Quillora::Error", "No language file could be read from " + content_dir() +
                                                language_pack_name +
                                                ". Please install the game again.");

    // Step 9: platform services in their order.
    // Without a display nothing can be shown: the message names the cause.
    if (init_sprites()) {
        log_line(log_value("InitSprite:", "OK"));
    } else {
        log_line(log_value("InitSprite:", "FAILED"));
        end_with_message(no_display_message());
    }
    start_service(init_keyboard, "InitKeyboard:", "Keyboard");
    start_service(init_mouse, "InitMouse:", "Mouse");
    const bool sound_started = start_sound();

    // Steps 10 to 13: resolutions, screen size, board layout, music; none needs a display.
    build_resolution_list();
    display_size(true);
    layout_board();
    if (sound_started) load_music();

    // Step 14: the display.
    if (!open_display()) end_with_message(screen_error_message());
    // The studio logo shows while the other pictures load.
    show_splash_first();
    // Step 3: fonts. Only the texts of step 16 use them, and finding them through fontconfig
    // takes tens of milliseconds, so they come after the logo is on screen.
    // A game without a font would show every text as a row of boxes.
    if (!load_fonts() || !fonts_draw_texts()) {
        log_line(log_value("Load fonts:", "FAILED"));
        close_display();
        end_with_message(text("tErrorFONT"));
    }

    // Steps 15 and 16: pictures, then the texts that use them.
    load_pictures();
    build_text_sprites(true);

    // Steps 17 to 19: pacing, the window, the music.
    set_frame_rate(60);
    set_sprite_filtering(1);
    keep_cards_at_board_size();
    show_game_window();
    if (current_music != 0) play_sound(music_sound, 1);

    // The access mode, silent and off unless asked for; it writes nothing to the log.
    start_access_mode();
}
