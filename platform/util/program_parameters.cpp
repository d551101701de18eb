// The program's own path and its parameters. On Linux the shell has already split the command
// line, so each argument of this process is one parameter; double quotes that reached the
// program are removed from it, as they would be when a Windows command line is split.
#include "platform/util/files.h"

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

struct Parameters {
    std::vector<std::string> values;
    size_t next = 0;
    bool read = false;
};

Parameters& parameters() {
    static Parameters state;
    return state;
}

std::string without_quotes(std::string text) {
    std::erase(text, '"');
    return text;
}

// The arguments after the program name from /proc/self/cmdline, where each ends in a NUL byte.
void read_parameters(Parameters& state) {
    state.read = true;
    std::ifstream input("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    size_t start = 0;
    bool program_name = true;
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        if (!program_name) state.values.push_back(without_quotes(all.substr(start, end - start)));
        program_name = false;
        start = end + 1;
    }
}

Parameters& loaded_parameters() {
    Parameters& state = parameters();
    if (!state.read) read_parameters(state);
    return state;
}

} // namespace

std::string program_file_name() {
    std::vector<char> buffer(4096);
    while (true) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return "";
        if (size_t(length) < buffer.size()) return std::string(buffer.data(), size_t(length));
        if (buffer.size() >= (1u << 20)) return "";
        buffer.resize(buffer.size() * 2);
    }
}

int count_program_parameters() {
    return int(loaded_parameters().values.size());
}

std::string next_program_parameter() {
    Parameters& state = loaded_parameters();
    if (state.next >= state.values.size()) return "";
    return state.values[state.next++];
}

std::string program_parameter(int index) {
    const Parameters& state = loaded_parameters();
    if (index < 0 || size_t(index) >= state.values.size()) return "";
    return state.values[size_t(index)];
}

void set_program_parameters(const std::vector<std::string>& values) {
    Parameters& state = parameters();
    state.values.clear();
    for (const std::string& value : values) state.values.push_back(without_quotes(value));
    state.next = 0;
    state.read = true;
}

std::vector<std::string> split_command_line(const std::string& line) {
    std::vector<std::string> result;
    std::string current;
    bool in_parameter = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            in_parameter = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_parameter) result.push_back(current);
            current.clear();
            in_parameter = false;
        } else {
            current += c;
            in_parameter = true;
        }
    }
    if (in_parameter) result.push_back(current);
    return result;
}
