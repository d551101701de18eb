// Snapshots of the monitors and of the primary monitor's full-screen modes.
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/video_driver.h"

namespace {

struct Monitor {
    int x = 0, y = 0, width = 0, height = 0, depth = 0, frequency = 0;
};

struct Mode {
    int width = 0, height = 0, frequency = 0;
};

// The snapshots live until the next examination.
struct DesktopState {
    std::vector<Monitor> monitors;
    std::vector<Mode> modes;
    int mode_index = -1;
} desktops;

const Monitor* monitor_at(int monitor) {
    if (monitor < 0 || monitor >= static_cast<int>(desktops.monitors.size())) return nullptr;
    return &desktops.monitors[monitor];
}

const Mode* current_mode() {
    if (desktops.mode_index < 0 || desktops.mode_index >= static_cast<int>(desktops.modes.size()))
        return nullptr;
    return &desktops.modes[desktops.mode_index];
}

Monitor read_monitor(int display) {
    Monitor m;
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(display, &bounds) == 0) {
        m.x = bounds.x;
        m.y = bounds.y;
        m.width = bounds.w;
        m.height = bounds.h;
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) == 0) {
        m.width = mode.w;
        m.height = mode.h;
        m.frequency = mode.refresh_rate;
        // SDL counts the unused byte of 32-bit modes out of the bits per pixel.
        m.depth = SDL_BYTESPERPIXEL(mode.format) == 4 ? 32 : SDL_BITSPERPIXEL(mode.format);
    }
    return m;
}

// Video started for an examination before the screen service (the log header is written
// before any service) stays up until the service ends. Stopping it again would close the
// program's only connection to the display, and an X server started for the game alone
// (xinit, Xvfb -terminate) ends with its last client, before the game's window is open.
bool examination_holds_video = false;

// True when SDL's video runs, started here when nothing else has; false when there is no video.
bool video_for_examination() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // Same switch as the service: a look at the monitors must not take over the signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    examination_holds_video = start_sdl_video();
    return examination_holds_video;
}

} // namespace

// SDL lists the primary monitor first. When it lists none (or there is no video at all) the
// snapshot holds one empty entry for the primary screen.
int examine_desktops() {
    desktops.monitors.clear();
    int count = video_for_examination() ? SDL_GetNumVideoDisplays() : 0;
    for (int d = 0; d < count; ++d) desktops.monitors.push_back(read_monitor(d));
    if (desktops.monitors.empty()) desktops.monitors.push_back(Monitor{});
    return static_cast<int>(desktops.monitors.size());
}

void release_examination_video() {
    if (!examination_holds_video) return;
    examination_holds_video = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int desktop_x(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->x : 0;
}
int desktop_y(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->y : 0;
}
int desktop_width(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->width : 0;
}
int desktop_height(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->height : 0;
}
int desktop_depth(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->depth : 0;
}
int desktop_frequency(int monitor) {
    return monitor_at(monitor) ? monitor_at(monitor)->frequency : 0;
}

// The primary monitor's modes with four bytes a pixel, in SDL's order.
int examine_screen_modes() {
    desktops.modes.clear();
    desktops.mode_index = -1;
    if (!video_for_examination()) return 0;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0 || SDL_BYTESPERPIXEL(mode.format) != 4) continue;
        desktops.modes.push_back(Mode{mode.w, mode.h, mode.refresh_rate});
    }
    return static_cast<int>(desktops.modes.size());
}

int next_screen_mode() {
    if (desktops.mode_index + 1 >= static_cast<int>(desktops.modes.size())) return 0;
    ++desktops.mode_index;
    return 1;
}

int screen_mode_width() {
    return current_mode() ? current_mode()->width : 0;
}
int screen_mode_height() {
    return current_mode() ? current_mode()->height : 0;
}
int screen_mode_frequency() {
    return current_mode() ? current_mode()->frequency : 0;
}
