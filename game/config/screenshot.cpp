// Screenshots: the frame drawn so far (not yet presented) is grabbed into screenshot_sprite within
// the frame and saved as a PNG file named after the moment of the shot. Encoding takes far longer
// than a frame, so the file is written on a helper thread and the log hears about the result
// when it is known; everything that writes to the log later finishes the save first, so the
// lines keep their order.
#include "game/config/screenshot.h"

#include "game/config/diagnostic_log.h"
#include "game/content/sprite_slots.h"
#include "game/flow/frame_needs.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "platform/util/dates.h"

namespace {

bool save_pending = false;

// A save being written is looked at every frame, to log its result once it is known.
int save_frames() {
    return save_pending ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool save_timer = register_frame_need(save_frames);

void log_saved(bool saved) {
    log_line(log_value("Saving screenshot:", saved ? "OK" : "FAILED"));
}

// The frame grabbed for a shot is not drawn anywhere: once its file is written, or could not
// be, it is let go rather than held as a screen of memory until the next shot.
void log_result(bool saved) {
    free_sprite(screenshot_sprite);
    log_saved(saved);
}

} // namespace

void save_screenshot() {
    // Two shots within a second share a name: the later one must replace a finished file.
    finish_screenshot(true);
    // Without a save folder the name would land in the working folder; such a shot fails.
    if (!save_dir.empty() &&
        grab_screen_to_sprite(screenshot_sprite, 0, 0, screen_width, screen_height)) {
        const std::string path = save_dir + "Quillora " +
                                 format_date("%dd-%mm-%yyyy %hh-%ii-%ss", current_date()) + ".png";
        if (start_png_save(screenshot_sprite, path)) {
            save_pending = true;
            return;
        }
    }
    log_result(false);
}

void finish_screenshot(bool wait) {
    if (!save_pending) return;
    const int result = finish_png_save(wait ? 1 : 0);
    if (result == -1) return;
    save_pending = false;
    log_result(result == 1);
}

void finish_screenshot_without_display() {
    if (!save_pending) return;
    save_pending = false;
    log_saved(finish_png_save(1) == 1);
}

bool screenshot_pending() {
    return save_pending;
}
