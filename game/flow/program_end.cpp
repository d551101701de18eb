// The ends of the program: the normal end that saves the settings and fades the music out, the
// end after the display went away, and the fatal end with a message box.

#include "game/flow/program_end.h"

#include <cstdlib>

#include "game/config/diagnostic_log.h"
#include "game/config/preferences_file.h"
#include "game/config/screenshot.h"
#include "game/content/assets.h"
#include "game/content/languages.h"
#include "game/flow/access_mode.h"
#include "game/program_state.h"
#include "platform/release/release.h"
#include "platform/screen/screen.h"
#include "platform/sound/sound.h"
#include "platform/util/files.h"
#include "platform/util/stop_signals.h"

// The display went away under the game (the X server ended, the session was closed, xkill):
// the game ends as on a close request, with its settings saved, a screenshot being written
// finished and its log written out, but touches the display no more, and the sound and screen
// are left to the system.
void end_without_display() {
    finish_screenshot_without_display();
    save_preferences(save_dir);
    save_access_mode_settings();
    close_log();
    close_all_files();
    std::_Exit(0);
}

void shut_down() {
    finish_screenshot(true);
    save_preferences(save_dir);
    save_access_mode_settings();
    // Only a playing music fades; a paused or stopped one is left as it is.
    if (sound_status(music_sound) == sound_playing) {
        for (int volume = 100; volume >= 10; volume -= 10) set_sound_volume(music_sound, volume);
        stop_sound(music_sound);
    }
    release_access_mode();
    release_all_services();
    std::exit(0);
}

void end_with_message(const std::string& message) {
    end_with_caption("Quillora::" + text("tErrorERROR"), message);
}

void end_with_caption(const std::string& caption, const std::string& message) {
    // Nothing is saved on this path, so a stop signal, or the display going away, may end the
    // program at its box.
    release_stop_signals();
    on_display_lost(nullptr);
    message_box(caption, message, message_box_ok);
    release_access_mode();
    release_all_services();
    std::exit(1);
}
