// Diagnostic log: a UTF-8 text file with CR LF line ends in save_dir, written only when the
// game was started with "/LOG" as its first parameter. Every module writes through log_line;
// value lines are a label, log_indent(2) and a value such as "OK" or "FAILED".
#pragma once

#include <string>

// Creates the file anew, held exclusively, and writes first_line into it whatever log_on is; false
// when it cannot be created.
bool open_log(const std::string& path, const std::string& first_line);
// Switches logging on when a log file is open; does nothing otherwise.
void start_logging();
// Writes text as one line when logging is on; a log file that is no longer open switches logging
// off.
void log_line(const std::string& text);
// Returns n TAB characters; empty for n <= 0.
std::string log_indent(int n);
// Returns the value line label + two TABs + value.
std::string log_value(const std::string& label, const std::string& value);
// Sets log_stamp when there is any parameter and, for a first parameter "/LOG", opens the log in
// save_dir and writes the header up to the first "Language:" line; false when no log was opened.
bool start_log_from_command_line();
// Writes the remaining "[INITIAL SETTINGS]" lines: "GameScreen:", "Music:", "ScreenMode:" and an
// empty line.
void log_remaining_settings();
// Writes out and closes the log file; logging stays off afterwards.
void close_log();
// Says message once on standard error, as "Quillora: " + message, and writes it to the log as the
// value line of label; for a failure the game survives.
void report_problem(const std::string& label, const std::string& message);
