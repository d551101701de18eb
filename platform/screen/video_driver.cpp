// Video start-up: SDL picks its driver as always, and a pick of one of the invisible drivers is
// undone unless SDL_VIDEODRIVER named it. A display server that refuses the connection while
// the environment names one is asked again for a few seconds.
#include "platform/screen/video_driver.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <thread>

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

// How long a start waits for a display server the environment names but that refuses the
// connection: an X server resetting after its last client left (xinit, Xvfb) refuses new ones
// for a moment, and SDL would then go on to its invisible drivers.
constexpr std::chrono::milliseconds display_wait(10000);

bool display_server_named() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// One start: true when SDL's video runs on a driver that shows what is drawn or on one asked
// for; otherwise the video is stopped again.
bool start_video_once() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && shows_nothing(driver) && !asked_for(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_SetError("no display server to show the game on");
        return false;
    }
    return true;
}

} // namespace

bool start_sdl_video() {
    const auto started = std::chrono::steady_clock::now();
    std::chrono::milliseconds pause(50);
    while (!start_video_once()) {
        if (!display_server_named() ||
            std::chrono::steady_clock::now() - started + pause > display_wait)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(1000));
    }
    return true;
}
