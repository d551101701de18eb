// Video start-up: when SDL_VIDEODRIVER is unset, SDL is given the list of its compiled-in drivers
// without the invisible ones, so that no later start of the video (a message box included) can
// fall back to them either.
#include "platform/screen/video_driver.h"

#include <SDL.h>

#include <initializer_list>
#include <string>

namespace {

bool shows_nothing(const char* driver) {
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, invisible) == 0) return true;
    return false;
}

void leave_out_invisible_drivers() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked != nullptr && asked[0] != '\0') return;
    std::string visible;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || shows_nothing(driver)) continue;
        if (!visible.empty()) visible += ',';
        visible += driver;
    }
    // A build with invisible drivers only cannot show anything; an impossible name says so.
    if (visible.empty()) visible = "none";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, visible.c_str());
}

} // namespace

bool start_sdl_video() {
    leave_out_invisible_drivers();
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}
