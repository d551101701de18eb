// Screen reader: asks the session's accessibility bus whether a screen reader runs.
#pragma once

// 1 when the session's accessibility bus (org.a11y.Bus, property org.a11y.Status
// ScreenReaderEnabled, read through GLib's GDBus) says a screen reader runs; 0 when it does not,
// or there is no session bus or accessibility bus. Never starts a bus or a service; waits at
// most about half a second for each of connecting, the bus's Hello and the property.
int screen_reader_enabled();
// Runs screen_reader_enabled on a helper thread and returns at once; later calls do nothing.
void start_screen_reader_check();
// The answer of the check started: 1 or 0, or -1 while it has not come (or none was started).
int screen_reader_answer();
