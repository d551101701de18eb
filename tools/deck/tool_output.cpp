// Messages go to standard error so that the deck's listing on standard output stays clean for
// scripts; the progress bar is drawn only when standard error is a terminal.
#include "tools/deck/tool_output.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int BarWidth = 30;

} // namespace

std::string printable(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", u);
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

int fail(const std::string& message) {
    std::cerr << "quillora-deck: " << message << "\n";
    return 1;
}

void note(const std::string& message) {
    std::cerr << "quillora-deck: note: " << message << "\n";
}

void warn(const std::string& message) {
    std::cerr << "quillora-deck: warning: " << message << "\n";
}

std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + printable(name);
    return text;
}

void show_progress(int done, int total, const std::string& name) {
    if (!isatty(STDERR_FILENO)) {
        if (done < total)
            std::cerr << "quillora-deck: picture " << done + 1 << " of " << total << ": "
                      << printable(name) << "\n";
        return;
    }
    const int filled = total > 0 ? done * BarWidth / total : BarWidth;
    std::string shown = printable(name);
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    // Clear to the end of the line: a shorter name must not leave the tail of a longer one.
    std::cerr << "\r[" << std::string(size_t(filled), '#')
              << std::string(size_t(BarWidth - filled), '.') << "] " << done << "/" << total << " "
              << shown << "\x1b[K";
    if (done >= total) std::cerr << "\n";
    std::cerr.flush();
}
