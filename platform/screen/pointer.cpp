// Pointer shapes: loaded from Windows cursor files into SDL colour cursors, shown over a window.
#include "platform/screen/pointer_file.h"
#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"
#include "platform/util/files.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A cursor file holds a few small pictures; anything far larger is not one.
constexpr off_t max_pointer_file_size = 4 * 1024 * 1024;

// The whole file when it is a regular file of a cursor file's size; a FIFO is refused, not
// waited on.
bool read_small_file(const std::string& path, std::vector<uint8_t>& bytes) {
    int descriptor = open_regular_file(path);
    if (descriptor < 0) return false;
    struct stat info {};
    bool ok =
        fstat(descriptor, &info) == 0 && info.st_size > 0 && info.st_size <= max_pointer_file_size;
    if (ok) {
        try {
            bytes.resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (ok) {
        size_t done = 0;
        while (ok && done < bytes.size()) {
            ssize_t n = read(descriptor, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            if (ok) done += static_cast<size_t>(n);
        }
    }
    close(descriptor);
    return ok;
}

SDL_Cursor* known_pointer(intptr_t pointer) {
    auto& pointers = screen_state().pointers;
    auto it = std::find(pointers.begin(), pointers.end(), reinterpret_cast<SDL_Cursor*>(pointer));
    return it == pointers.end() ? nullptr : *it;
}

} // namespace

bool apply_pointer(intptr_t pointer) {
    SDL_Cursor* cursor = known_pointer(pointer);
    if (!cursor) return false;
    SDL_SetCursor(cursor);
    return true;
}

// Loads the best picture of a .cur or .ico file at its own size with its hot spot.
intptr_t load_pointer_file(const std::string& path) {
    if (!screen_state().ready) return 0;
    std::vector<uint8_t> bytes;
    PointerPicture picture;
    try {
        if (!read_small_file(path, bytes) ||
            !parse_pointer_file(bytes.data(), bytes.size(), picture))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    // Colour words keep red in the low byte, which is SDL's ABGR8888 as a 32-bit value.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                           picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) return 0;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, picture.hot_x, picture.hot_y);
    SDL_FreeSurface(surface);
    if (!cursor) return 0;
    try {
        screen_state().pointers.push_back(cursor);
    } catch (const std::bad_alloc&) {
        SDL_FreeCursor(cursor);
        return 0;
    }
    return reinterpret_cast<intptr_t>(cursor);
}

// SDL has one pointer shape for all windows: it is set whenever the pointer enters this window,
// and at once; 0 gives the window the system's shape back.
void set_window_pointer(intptr_t window, intptr_t pointer) {
    if (window <= 0 || window > UINT32_MAX) return;
    WindowRecord* w = find_window(window_number_from_id(static_cast<uint32_t>(window)));
    if (!w) return;
    if (pointer == 0) {
        w->pointer = 0;
        SDL_SetCursor(SDL_GetDefaultCursor());
        return;
    }
    if (!known_pointer(pointer)) return;
    w->pointer = pointer;
    apply_pointer(pointer);
}
