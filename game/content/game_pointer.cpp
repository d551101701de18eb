// The pointer shape of the windowed and borderless displays, a Windows cursor file beside the
// program. It is loaded with every opening of the game window and given to the window once the
// content is ready; a missing or unreadable file simply leaves the system's own pointer.
#include "game/content/assets.h"

#include "game/content/display.h"
#include "game/program_state.h"
#include "platform/screen/screen.h"

namespace {

const char* const cursor_file_name = "QuilloraCursor.pack";

intptr_t game_pointer = 0;

} // namespace

void load_game_pointer() {
    game_pointer = load_pointer_file(content_dir() + cursor_file_name);
}

void set_game_pointer() {
    if (game_pointer != 0) set_window_pointer(window_handle(game_window), game_pointer);
}
