// The end of the display connection. Xlib reports a broken connection (the X server ended, the
// session was closed, the client was killed) to one process-wide handler and ends the program
// with exit code 1 when that handler returns. The program's own end procedure runs instead, so
// it can keep what it must keep without drawing anything.
#include "platform/screen/screen.h"

#include <X11/Xlib.h>

namespace {

void (*display_lost_end)() = nullptr;
XIOErrorHandler library_handler = nullptr;

int display_broken(Display* display) {
    if (display_lost_end) display_lost_end();
    return library_handler ? library_handler(display) : 0;
}

} // namespace

void on_display_lost(void (*end)()) {
    display_lost_end = end;
    // Set once: the library's own handler is kept for a program that has no end procedure.
    static bool installed = false;
    if (installed) return;
    installed = true;
    library_handler = XSetIOErrorHandler(display_broken);
}
