// Catching the stop signals. The handler only sets a flag: anything more is not safe inside a
// signal handler. System calls the signal interrupts are restarted, so a file being written
// when it arrives is not cut short. Each signal is caught once: a second one ends the program
// at once, as without the handler, for a program that no longer reaches the point where it
// looks at the flag.
#include "platform/util/stop_signals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t stop_received = 0;

// The three signals and whether catch_stop_signals took each over, so only those are handed back.
struct StopSignal {
    int number;
    bool caught;
};
StopSignal stop_signals[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}};

extern "C" void note_stop_signal(int) {
    stop_received = 1;
}

} // namespace

int catch_stop_signals() {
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
