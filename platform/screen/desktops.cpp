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

// Keeps SDL's video up for one examination. Before the screen service has started (the log
// header is written before any service), video is started just for the look and stopped again,
// so the monitors can be counted without a window or the service's state. ok() is false when
// there is no video at all.
class VideoForExamination {
  public:
    VideoForExamination() {
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            ok_ = true;
            return;
        }
        // Same switch as the service: a short look must not take over the process's signals.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = started_ = start_sdl_video();
    }
    ~VideoForExamination() {
        if (started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoForExamination(const VideoForExamination&) = delete;
    VideoForExamination& operator=(const VideoForExamination&) = delete;
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
    bool started_ = false;
};

} // namespace

// SDL lists the primary monitor first. When it lists none (or there is no video at all) the
// snapshot holds one empty entry for the primary screen.
int examine_desktops() {
    desktops.monitors.clear();
    VideoForExamination video;
    int count = video.ok() ? SDL_GetNumVideoDisplays() : 0;
    for (int d = 0; d < count; ++d) desktops.monitors.push_back(read_monitor(d));
    if (desktops.monitors.empty()) desktops.monitors.push_back(Monitor{});
    return static_cast<int>(desktops.monitors.size());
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
    VideoForExamination video;
    if (!video.ok()) return 0;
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
