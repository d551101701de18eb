// Screenshots: the frame drawn so far (not yet presented) is grabbed into sprite 4 and saved as
// a PNG file named after the moment of the shot; only the log hears about the result.
#include "game/config/screenshot.h"

#include "game/config/diagnostic_log.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "platform/util/dates.h"

namespace {

constexpr int ScreenshotSprite = 4;

} // namespace

void save_screenshot() {
    bool saved = false;
    // Without a save folder the name would land in the working folder; such a shot fails.
    if (!save_dir.empty() &&
        grab_screen_to_sprite(ScreenshotSprite, 0, 0, screen_width, screen_height)) {
        const std::string path = save_dir + "Quillora " +
                                 format_date("%dd-%mm-%yyyy %hh-%ii-%ss", current_date()) + ".png";
        saved = save_sprite_png(ScreenshotSprite, path) != 0;
    }
    log_line(log_value("Saving screenshot:", saved ? "OK" : "FAILED"));
}
