// The system's requests to end the program: SIGTERM (logout, kill), SIGINT (Ctrl+C) and SIGHUP
// (the terminal went away) are caught and only noted, so the program can end as it does on a
// close request, at a point of its own choosing.
#pragma once

// Non-zero when the three signals are caught from now on, each once (a second one of the same
// kind ends the program as if it were not caught), except those the program was started to
// ignore, which stay ignored; 0 when they could not all be caught. WAKE, when given, is called
// after each caught signal from a thread of this module's own, so a program asleep in a wait
// can be woken to look at the flag at once; without a thread for it the flag is still set.
int catch_stop_signals(void (*wake)() = nullptr);
// Non-zero once one of the three signals has arrived since catch_stop_signals; never resets.
int stop_signal_received();
// Gives the signals taken over by catch_stop_signals their default action again, for a program
// that will not look at the flag any more (a fatal end waiting at its message box).
void release_stop_signals();
