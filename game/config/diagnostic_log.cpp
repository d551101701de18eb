// The diagnostic log: opened in save_dir when the first program parameter is "/LOG", then fed
// line by line through log_line. The file itself is a platform text file (UTF-8, CR LF, a
// 4096-byte buffer, held exclusively while open) that the platform writes out at program end.
// A line that ends a step (a result, OK or FAILED, or the blank line that closes a section) is
// written out at once, so a program that dies still leaves its log up to its last step.
#include "game/config/diagnostic_log.h"

#include <cstdio>
#include <string>

#include "game/program_state.h"
#include "platform/screen/screen.h"
#include "platform/util/dates.h"
#include "platform/util/files.h"
#include "platform/util/system_info.h"

namespace {

// The platform file number of the open log; 0 while there is none.
int log_file = 0;

// The build's own architecture, so that a log sent in by a player tells which build ran.
const char* build_architecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return "(x64)";
#elif defined(__i386__) || defined(_M_IX86)
    return "(x86)";
#elif defined(__aarch64__)
    return "(arm64)";
#elif defined(__arm__)
    return "(arm)";
#else
    return sizeof(void*) == 8 ? "(64-bit)" : "(32-bit)";
#endif
}

const char* display_mode_name(DisplayMode mode) {
    switch (mode) {
    case DisplayMode::Fullscreen:
        return "Fullscreen";
    case DisplayMode::Windowed:
        return "Windowed";
    case DisplayMode::Borderless:
        return "Borderless";
    }
    return nullptr;
}

void write_header() {
    log_line(log_stamp);
    log_line("");
    log_line("[SYSTEM DETAILS]");
    log_line(log_value("CPU Name:", cpu_name()));
    log_line(log_value("Total CPU cores:", std::to_string(cpu_count(0))));
    log_line(log_value("Available CPU cores:", std::to_string(cpu_count(1))));
    log_line(log_value("Total physical memory:", std::to_string(memory_status(0))));
    log_line(log_value("Free physical memory:", std::to_string(memory_status(1))));
    log_line(log_value("Number of desktops:", std::to_string(examine_desktops())));
    log_line(log_value("Operating system:", std::to_string(os_version())));
    log_line("");
    log_line("[GAME DETAILS]");
    log_line(log_value("Title:", "Quillora"));
    log_line(log_value("Family:", "Tessel Games"));
    log_line(log_value("Version:", "1.0"));
    log_line(log_value("Directory:", "duskwend game studio/Quillora"));
    log_line(log_value("Bit:", build_architecture()));
    log_line("");
    log_line("[CODE SUBSYSTEMS]");
    log_line(log_value("Language:", "2.0"));
    log_line(log_value("Cursor: ", "0.1"));
    log_line(log_value("Log:", "1.2"));
    log_line("");
    log_line("[PATHS]");
    log_line(log_value("GameDir:", game_dir));
    log_line(log_value("UserDir:", user_dir));
    log_line(log_value("SaveTo:", save_dir));
    log_line("");
    log_line("[INITIAL SETTINGS]");
    log_line(log_value("Language:", current_language));
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether the line closes a step or a section: a result value or a blank line.
bool ends_a_step(const std::string& text) {
    return text.empty() || ends_with(text, "\tOK") || ends_with(text, "\tFAILED");
}

// Removes every double quote, as a quoted switch on the command line still counts.
std::string without_quotes(const std::string& text) {
    std::string result;
    for (char c : text)
        if (c != '"') result += c;
    return result;
}

} // namespace

bool open_log(const std::string& path, const std::string& first_line) {
    const int file = create_text_file(-1, path);
    if (!file) return false;
    log_file = file;
    write_text_line(log_file, first_line);
    flush_text_file(log_file);
    return true;
}

void start_logging() {
    if (log_file && is_file_open(log_file)) log_on = true;
}

void log_line(const std::string& text) {
    if (!log_on) return;
    if (!log_file || !is_file_open(log_file)) {
        log_on = false;
        return;
    }
    write_text_line(log_file, text);
    if (ends_a_step(text)) flush_text_file(log_file);
}

std::string log_indent(int n) {
    return n > 0 ? std::string(static_cast<size_t>(n), '\t') : "";
}

std::string log_value(const std::string& label, const std::string& value) {
    return label + log_indent(2) + value;
}

bool start_log_from_command_line() {
    if (count_program_parameters() < 1) return false;
    log_stamp = format_date("%yyyy-%mm-%dd--%hh-%ii-%ss", current_date());
    if (without_quotes(next_program_parameter()) != "/LOG") return false;
    // Without a save folder the log would land in the working folder; the game runs without.
    if (save_dir.empty()) return false;
    if (!open_log(save_dir + "Log " + log_stamp + ".log", "Quillora")) return false;
    start_logging();
    write_header();
    return true;
}

void log_remaining_settings() {
    if (const char* name = display_mode_name(current_display_mode))
        log_line(log_value("GameScreen:", name));
    log_line(log_value("Music:", current_music != 0 ? "On" : "Off"));
    log_line(log_value("ScreenMode:", current_resolution));
    log_line("");
}

void close_log() {
    log_on = false;
    if (log_file) close_text_file(log_file);
    log_file = 0;
}

void report_problem(const std::string& label, const std::string& message) {
    std::fprintf(stderr, "Quillora: %s\n", message.c_str());
    std::fflush(stderr);
    log_line(log_value(label, message));
}
