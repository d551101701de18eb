// Starts a program under the current X server and reports, in milliseconds from the launch,
// when its first top-level window was mapped, when that window first received drawing of any
// kind, and when it first showed a picture (its first presented frame: drawing seen through the
// X DAMAGE extension after which the window's middle rows are no longer one plain colour, as
// they are while only the window's background or a blank frame shows). Then it waits for a line on
// standard input (sent just before the program is asked to quit) and reports how long the
// program took to end after that line, with its exit status and its peak resident memory.
//
//   first_frame_probe PROGRAM [ARGUMENTS...]
//   stdout: "pid P", "window W", "map_ms M", "first_damage_ms D", "first_frame_ms F",
//           "first_frame_cpu_ms C" (processor time used up to then), then after the stdin line
//           "peak_rss_kb K" (read before waiting) and "exit_ms E status S"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long window_pid(Display* display, Window window) {
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return pid;
}

// Waits for the next X event up to timeout_ms; false on timeout.
bool next_event(Display* display, XEvent* event, int timeout_ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!XPending(display)) {
        const auto left = deadline - Clock::now();
        if (left <= Clock::duration::zero()) return false;
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(ConnectionNumber(display), &fds);
        timeval tv{};
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        tv.tv_sec = us / 1000000;
        tv.tv_usec = us % 1000000;
        select(ConnectionNumber(display) + 1, &fds, nullptr, nullptr, &tv);
    }
    XNextEvent(display, event);
    return true;
}

// Processor time (user and system) the process has used so far, in milliseconds: on a busy
// machine this says more about the program than the wall-clock time does.
double cpu_ms(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) system = std::stoull(field);
    }
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long peak_rss_kb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// True when a row at a third, a half or two thirds of the window's height holds more than one
// colour: a picture, not a blank window.
// A window that goes away while it is looked at is not a reason to stop watching.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

bool shows_picture(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.width <= 0 ||
        attributes.height < 3)
        return false;
    for (int part = 1; part <= 3; ++part) {
        const int y = attributes.height * part / 4;
        XImage* row =
            XGetImage(display, window, 0, y, unsigned(attributes.width), 1, AllPlanes, ZPixmap);
        if (!row) continue;
        const unsigned long first = XGetPixel(row, 0, 0);
        bool varied = false;
        for (int x = 1; x < attributes.width && !varied; ++x)
            varied = XGetPixel(row, x, 0) != first;
        XDestroyImage(row);
        if (varied) return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: first_frame_probe PROGRAM [ARGUMENTS...]\n";
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::cerr << "first_frame_probe: no X display\n";
        return 1;
    }
    XSetErrorHandler(ignore_x_error);
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::cerr << "first_frame_probe: the X server has no DAMAGE extension\n";
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        std::perror("first_frame_probe: exec");
        _exit(127);
    }
    std::cout << "pid " << child << std::endl;

    Window window = None;
    Damage damage = None;
    bool damaged = false, framed = false;
    XEvent event;
    while (next_event(display, &event, 30000)) {
        if (event.type == MapNotify && window == None &&
            window_pid(display, event.xmap.window) == child) {
            window = event.xmap.window;
            damage = XDamageCreate(display, window, XDamageReportNonEmpty);
            std::cout << "window " << window << "\nmap_ms " << ms_since(start) << std::endl;
        } else if (event.type == damage_event + XDamageNotify && window != None) {
            const double at = ms_since(start);
            const double cpu = cpu_ms(child);
            if (!damaged) std::cout << "first_damage_ms " << at << std::endl;
            damaged = true;
            // Taking the damage away makes the server report the next drawing too.
            XDamageSubtract(display, damage, None, None);
            if (shows_picture(display, window)) {
                std::cout << "first_frame_ms " << at << "\nfirst_frame_cpu_ms " << cpu << std::endl;
                framed = true;
                break;
            }
        }
    }
    if (damage != None) XDamageDestroy(display, damage);
    XCloseDisplay(display);
    if (window == None)
        std::cout << "no window" << std::endl;
    else if (!framed)
        std::cout << "no frame" << std::endl;

    std::string line;
    std::getline(std::cin, line);
    std::cout << "peak_rss_kb " << peak_rss_kb(child) << std::endl;
    const Clock::time_point mark = Clock::now();
    int status = 0;
    waitpid(child, &status, 0);
    std::cout << "exit_ms " << ms_since(mark) << " status "
              << (WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)) << std::endl;
    return 0;
}
