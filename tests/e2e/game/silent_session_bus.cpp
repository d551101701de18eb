// A session bus on the given socket that authenticates its clients and then answers nothing,
// for the game's end-to-end runs; it serves until SIGTERM or SIGINT.
#include "tests/platform/speech/silent_bus.h"

#include <csignal>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: silent_session_bus SOCKET\n");
        return 2;
    }
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    // Blocked before the bus's thread starts, so only sigwait below takes them.
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    SilentBus bus(argv[1]);
    if (!bus.listening()) {
        std::perror(argv[1]);
        return 1;
    }
    int signal = 0;
    sigwait(&stop, &signal);
    unlink(argv[1]);
    return 0;
}
