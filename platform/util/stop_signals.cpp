// Catching the stop signals. The handler only sets a flag and writes a byte to a pipe: anything
// more is not safe inside a signal handler. A thread of its own reads the pipe and wakes the
// program, which may be asleep in a wait that no signal ends (SDL's event wait goes back to
// sleep after one). System calls the signal interrupts are restarted, so a file being written
// when it arrives is not cut short. Each signal is caught once: a second one ends the program
// at once, as without the handler, for a program that no longer reaches the point where it
// looks at the flag.
#include "platform/util/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>
#include <thread>

namespace {

volatile std::sig_atomic_t stop_received = 0;
// The pipe's ends from the handler to the waking thread; -1 while there is none.
int wake_read = -1;
volatile std::sig_atomic_t wake_write = -1;

// The three signals and whether catch_stop_signals took each over, so only those are handed back.
struct StopSignal {
    int number;
    bool caught;
};
StopSignal stop_signals[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}};

extern "C" void note_stop_signal(int) {
    stop_received = 1;
    const int saved = errno;
    const char byte = 1;
    // The write end never blocks: at most three bytes ever go in, one per signal kind. A failed
    // write leaves the flag set all the same, to be seen at the wait's end.
    if (wake_write >= 0) {
        [[maybe_unused]] const ssize_t written = write(wake_write, &byte, 1);
    }
    errno = saved;
}

// Reads the pipe for as long as the program runs, calling WAKE for each signal's byte.
void wake_on_signals(int from, void (*wake)()) {
    for (;;) {
        char byte;
        const ssize_t got = read(from, &byte, 1);
        if (got == 1) {
            wake();
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

// Starts the waking thread once; without a pipe or a thread, signals still set the flag.
void start_waking(void (*wake)()) {
    if (wake_read >= 0) return;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    try {
        // Detached: it sleeps in read until the program ends, and holds nothing to free.
        std::thread(wake_on_signals, ends[0], wake).detach();
    } catch (const std::system_error&) {
        close(ends[0]);
        close(ends[1]);
        return;
    }
    wake_read = ends[0];
    wake_write = ends[1];
}

} // namespace

int catch_stop_signals(void (*wake)()) {
    if (wake) start_waking(wake);
    struct sigaction action {};
    action.sa_handler = note_stop_signal;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    int caught = 1;
    for (StopSignal& stop : stop_signals) {
        // A signal the program was started to ignore (nohup) stays ignored, as shells keep it.
        struct sigaction inherited {};
        if (sigaction(stop.number, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN)
            continue;
        stop.caught = sigaction(stop.number, &action, nullptr) == 0;
        if (!stop.caught) caught = 0;
    }
    return caught;
}

void release_stop_signals() {
    for (StopSignal& stop : stop_signals) {
        if (stop.caught) std::signal(stop.number, SIG_DFL);
        stop.caught = false;
    }
}

int stop_signal_received() {
    return stop_received != 0 ? 1 : 0;
}
