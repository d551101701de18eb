// Modal message boxes. The text also goes to standard error as one line, so that a message is
// seen even where no box can be shown (no display, a remote session).
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"

#include <cstdio>

namespace {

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

} // namespace

// Shows the box with one OK button and waits for it; 1 when OK was chosen, 0 when no box could
// be shown.
int message_box(const std::string& title, const std::string& text, int) {
    std::fprintf(stderr, "%s: %s\n", one_line(title).c_str(), one_line(text).c_str());
    std::fflush(stderr);
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                    owner_window()) == 0
               ? 1
               : 0;
}
