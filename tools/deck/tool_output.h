// The deck tool's messages on standard error: errors, notes, warnings and the progress of a
// long run, with every name from the file system printed safely.
#pragma once

#include <string>
#include <vector>

// The text with control characters written as escapes ("\n", "\t", "\x1b") and a backslash as
// "\\", so a file name cannot break or forge lines of the tool's output.
std::string printable(const std::string& text);
// Prints "quillora-deck: " + message; returns 1, the exit status of a failure.
int fail(const std::string& message);
// Prints "quillora-deck: note: " + message.
void note(const std::string& message);
// Prints "quillora-deck: warning: " + message.
void warn(const std::string& message);
// The names joined by ", ", each made printable.
std::string join(const std::vector<std::string>& names);
// Shows that done of total steps are over and the next one works on name: a bar redrawn in
// place on a terminal, a line per step otherwise. done == total ends the bar's line.
void show_progress(int done, int total, const std::string& name);
