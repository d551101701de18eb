// Modal message boxes, drawn by the layer itself: a window of the box's picture (see
// message_picture.h) with one OK button, answered by the button, Return, Escape or the close
// box. SDL's own X11 box draws with the server's core fonts, which lose typographic quotes and,
// outside a UTF-8 locale, every letter beyond ASCII. The text also goes to standard error as
// one line, so that a message is seen even where no box can be shown (no display, or a video
// driver that shows nothing). Works before the screen service starts: SDL's video is started
// for the box and stopped again after it.
#include "platform/screen/message_picture.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"

#include <algorithm>
#include <cstdio>

namespace {

// Room kept above and below the box on the display when a long text is cut.
constexpr int display_room = 160;
// How often the box looks for events while it waits.
constexpr Uint32 poll_interval_ms = 10;

// The window the box belongs to: the program's window that has the focus, or none.
SDL_Window* owner_window() {
    ScreenState& s = screen_state();
    if (!s.ready) return nullptr;
    if (s.screen.open && s.screen.full_screen && s.screen.focused) return s.screen.window;
    for (auto& w : s.windows)
        if (w && w->focused) return w->sdl;
    return nullptr;
}

std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

// Whether a video driver of this name shows windows to anyone.
bool shows_windows(const char* driver) {
    return driver && SDL_strcasecmp(driver, "offscreen") != 0 &&
           SDL_strcasecmp(driver, "dummy") != 0;
}

// Copies the picture into the window and shows it; false when the window gives no surface.
bool show_picture(SDL_Window* window, const MessagePicture& picture) {
    // The window system's own image, not an OpenGL texture: nothing to set up for a dialog.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return false;
    const int width = std::min(surface->w, picture.width);
    const int height = std::min(surface->h, picture.height);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                      picture.width * 4, surface->format->format, surface->pixels, surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurface(window) == 0;
}

// Whether the key answers the box as its OK button does.
bool answers_box(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

bool inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Shows the box and waits for its answer; 1 when answered, 0 when no box could be shown.
int run_box(const std::string& title, const std::string& text) {
    SDL_Rect display{0, 0, 1024, 768};
    SDL_GetDisplayBounds(0, &display);
    MessagePicture pictures[2]; // the button up and pressed
    const int max_text_height = std::max(display.h - display_room, 100);
    if (!draw_message_picture(text, max_text_height, false, pictures[0]) ||
        !draw_message_picture(text, max_text_height, true, pictures[1]))
        return 0;
    const MessagePicture& up = pictures[0];
    SDL_Window* box =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(0),
                         SDL_WINDOWPOS_CENTERED_DISPLAY(0), up.width, up.height, SDL_WINDOW_HIDDEN);
    if (!box) return 0;
    if (SDL_Window* owner = owner_window()) SDL_SetWindowModalFor(box, owner);
    SDL_ShowWindow(box);
    SDL_RaiseWindow(box);
    SDL_SetWindowInputFocus(box);
    const Uint32 id = SDL_GetWindowID(box);
    bool pressed = false, over = false;
    SDL_Keycode key_pressed = SDLK_UNKNOWN;
    int answer = -1;
    if (!show_picture(box, up)) answer = 0;
    while (answer < 0) {
        // Polled: SDL's waiting wakes itself through a window of its choosing with an event sent
        // from a second connection, which fails with BadWindow (and Xlib ends the process)
        // when that window is the box a close request has just taken away.
        SDL_Event e;
        if (!SDL_PollEvent(&e)) {
            SDL_Delay(poll_interval_ms);
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            answer = 1;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != id) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) answer = 1;
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                show_picture(box, pictures[pressed && over]);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Keys typed before the box had the focus come without a window.
            if ((e.key.windowID != id && e.key.windowID != 0) || !answers_box(e.key.keysym.sym))
                break;
            // A key answers when it is released after being pressed here: one already held
            // when the box came up (SDL reports it as pressed when the box takes the focus)
            // would otherwise close the box before anyone saw it.
            if (e.type == SDL_KEYDOWN && !e.key.repeat) key_pressed = e.key.keysym.sym;
            if (e.type == SDL_KEYUP && e.key.keysym.sym == key_pressed) answer = 1;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.windowID == id && e.button.button == SDL_BUTTON_LEFT &&
                inside(up.button, e.button.x, e.button.y)) {
                pressed = over = true;
                show_picture(box, pictures[1]);
            }
            break;
        case SDL_MOUSEMOTION:
            if (pressed && e.motion.windowID == id &&
                inside(up.button, e.motion.x, e.motion.y) != over) {
                over = !over;
                show_picture(box, pictures[over]);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (pressed && e.button.button == SDL_BUTTON_LEFT) {
                if (e.button.windowID == id && inside(up.button, e.button.x, e.button.y))
                    answer = 1;
                pressed = over = false;
                show_picture(box, up);
            }
            break;
        default:
            break;
        }
    }
    SDL_DestroyWindow(box);
    return answer;
}

} // namespace

// Shows the box with one OK button and waits for it; 1 when it was answered (OK, Return,
// Escape or the close box), 0 when no box could be shown.
int message_box(const std::string& title, const std::string& text, int) {
    std::fprintf(stderr, "%s: %s\n", one_line(title).c_str(), one_line(text).c_str());
    std::fflush(stderr);
    const bool started_video = !SDL_WasInit(SDL_INIT_VIDEO);
    if (started_video) {
        // A driver asked for that shows nothing is not started just to find that out.
        const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (asked && !shows_windows(asked)) return 0;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
    }
    const int answer = shows_windows(SDL_GetCurrentVideoDriver()) ? run_box(title, text) : 0;
    if (started_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return answer;
}
