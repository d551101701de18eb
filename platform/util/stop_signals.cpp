// Catching the stop signals. The handler only sets a flag: anything more is not safe inside a
// signal handler. System calls the signal interrupts are restarted, so a file being written
// when it arrives is not cut short. Each signal is caught once: a second one ends the program
// at once, as without the handler, for a program that no longer reaches the point where it
// looks at the flag.
#include "platform/util/stop_signals.h"

#include <csignal>
#include <initializer_list>

namespace {

volatile std::sig_atomic_t stop_received = 0;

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
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP})
        if (sigaction(signal_number, &action, nullptr) != 0) caught = 0;
    return caught;
}

int stop_signal_received() {
    return stop_received != 0 ? 1 : 0;
}
