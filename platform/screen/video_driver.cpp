// Video start-up: SDL picks its driver as always, and a pick of one of the invisible drivers is
// undone unless SDL_VIDEODRIVER named it.
#include "platform/screen/video_driver.h"

#include <SDL.h>

#include <cstring>
#include <initializer_list>

namespace {

bool shows_nothing(const char* driver) {
    for (const char* invisible : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(driver, invisible) == 0) return true;
    return false;
}

// True when SDL_VIDEODRIVER (one name or a comma-separated list) names the driver.
bool asked_for(const char* driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) return false;
    const size_t length = std::strlen(driver);
    for (const char* name = asked; *name != '\0';) {
        const char* end = std::strchr(name, ',');
        const size_t name_length = end ? size_t(end - name) : std::strlen(name);
        if (name_length == length && SDL_strncasecmp(name, driver, length) == 0) return true;
        if (end == nullptr) break;
        name = end + 1;
    }
    return false;
}

} // namespace

bool start_sdl_video() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && shows_nothing(driver) && !asked_for(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display server to show the game on");
        return false;
    }
    return true;
}
