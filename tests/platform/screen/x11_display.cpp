#include "tests/platform/screen/x11_display.h"

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts a server or manager that ends with the test program, even one killed on a timeout,
// and writes nothing into the test's own output: CTest waits for every holder of that output.
pid_t spawn(const char* const argv[], int keep_fd = -1) {
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        const int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keep_fd) close(fd);
        execvp(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    return pid;
}

// The window manager announces itself on the root window before it handles windows, and a
// window mapped in between was seen never to show. It is ready once a probe window asked to
// map shows; the request is made again each second. False when none showed within seconds.
bool manager_shows_windows(int seconds) {
    Display* x = XOpenDisplay(nullptr);
    if (!x) return false;
    const Window probe = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 16, 16, 0, 0, 0);
    bool shown = false;
    for (int tick = 0; tick < seconds * 20 && !shown; ++tick) {
        if (tick % 20 == 0) {
            XUnmapWindow(x, probe);
            XMapWindow(x, probe);
            XSync(x, False);
        }
        XWindowAttributes attributes;
        shown = XGetWindowAttributes(x, probe, &attributes) && attributes.map_state == IsViewable;
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XDestroyWindow(x, probe);
    XCloseDisplay(x);
    return shown;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace

std::string run_command(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

PrivateDisplay::PrivateDisplay(int width, int height, bool window_manager)
    : PrivateDisplay(std::vector<std::pair<int, int>>{{width, height}}, window_manager) {}

// Without -noreset the server restarts whenever its last client leaves, and a program that
// connects in that moment is refused.
PrivateDisplay::PrivateDisplay(const std::vector<std::pair<int, int>>& screens,
                               bool window_manager) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> arguments = {"Xvfb",     "-displayfd", std::to_string(fds[1]),
                                          "-noreset", "-nolisten",  "tcp"};
    for (size_t n = 0; n < screens.size(); ++n) {
        arguments.push_back("-screen");
        arguments.push_back(std::to_string(n));
        arguments.push_back(std::to_string(screens[n].first) + "x" +
                            std::to_string(screens[n].second) + "x24");
    }
    std::vector<const char*> server_argv;
    for (const std::string& a : arguments) server_argv.push_back(a.c_str());
    server_argv.push_back(nullptr);
    server_ = spawn(server_argv.data(), fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (server_ <= 0 || number.empty()) return;
    name_ = ":" + number;
    setenv("DISPLAY", name_.c_str(), 1);
    if (window_manager) {
        const char* manager_argv[] = {"openbox", "--sm-disable", nullptr};
        manager_ = spawn(manager_argv);
        // The manager is ready when it has announced itself on the root window; on a loaded
        // machine that can take many seconds.
        for (int i = 0; i < 600; ++i) {
            if (waitpid(manager_, nullptr, WNOHANG) == manager_) {
                manager_ = -1;
                return;
            }
            if (run_command("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null").find("window id") !=
                std::string::npos) {
                ok_ = manager_shows_windows(30);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!ok_) return;
    }
    ok_ = true;
}

PrivateDisplay::~PrivateDisplay() {
    stop(manager_);
    stop(server_);
}

std::string xdotool(const std::string& arguments) {
    return run_command("xdotool " + arguments);
}
