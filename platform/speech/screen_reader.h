// Screen reader: asks the session's accessibility bus whether a screen reader runs.
#pragma once

// 1 when the session's accessibility bus (org.a11y.Bus, property org.a11y.Status
// ScreenReaderEnabled, read through GLib's GDBus) says a screen reader runs; 0 when it does not,
// or there is no session bus or accessibility bus. Never starts a bus or a service; waits at
// most about half a second.
int screen_reader_enabled();
