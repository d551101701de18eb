// Desktop entries are read as the desktop-entry format has them: groups in brackets, "key=value"
// lines, the escapes \s \n \t \r \\ in values, and Exec's arguments quoted with double quotes.
#include "uninstaller/ownership.hpp"

#include "uninstaller/protected_places.hpp"

#include <cctype>

namespace {

// Strips blanks, tabs, CR and LF from both ends; a text made only of those gives an empty string,
// so callers can test for empty lines with it.
std::string trimmed(std::string_view text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) return "";
    size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(start, end - start + 1));
}

// A value with the format's general escapes resolved.
std::string unescaped_value(std::string_view value) {
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is copied as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        char next = value[++i];
        if (next == 's') {
            out += ' ';
        } else if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            out += '\t';
        } else if (next == 'r') {
            out += '\r';
        } else if (next == '\\') {
            out += '\\';
        } else {
            // An escape the format does not list keeps both characters, so backslash-q stays
            // backslash-q.
            out += '\\';
            out += next;
        }
    }
    return out;
}

// The first argument of an Exec value: a quoted one loses its quotes and the backslashes before
// " ` $ and \, an unquoted one ends at the first blank.
std::string first_argument(const std::string& command) {
    // Leading blanks and tabs are skipped; an all-blank command has no argument and gives an empty
    // string.
    size_t at = command.find_first_not_of(" \t");
    if (at == std::string::npos) return "";
    std::string argument;
    if (command[at] != '"') {
        size_t end = command.find_first_of(" \t", at);
        return command.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    // Inside quotes a backslash takes whatever character follows as it is, and the first unescaped
    // quote ends the argument: "/opt/my app/run" -x gives /opt/my app/run.
    for (++at; at < command.size(); ++at) {
        char c = command[at];
        if (c == '"') return argument;
        if (c == '\\' && at + 1 < command.size()) c = command[++at];
        argument += c;
    }
    return ""; // no closing quote: not a command line anyone runs
}

// True for an empty view as well, so the caller checks the length first.
bool hex_digits(std::string_view text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// A line must read SIZE, blank, 64 hex digits, blank, NAME. The size has 1 to 20 characters, all
// decimal digits, and the name is everything after the second blank, blanks included. For "1024
// <64 hex digits> lib/a.so" the entry is lib/a.so with size 1024.
std::map<std::string, FileProof> read_file_proofs(std::string_view text) {
    std::map<std::string, FileProof> proofs;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Lines may end in CR LF; without this the CR would stay in the name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        start = end + 1;
        size_t blank = line.find(' ');
        if (blank == 0 || blank == std::string_view::npos || blank > 20) continue;
        std::string_view size_text = line.substr(0, blank);
        bool digits = true;
        for (char c : size_text) digits = digits && c >= '0' && c <= '9';
        std::string_view rest = line.substr(blank + 1);
        // The length 66 covers the 64 digits, the blank and at least one character of name.
        if (!digits || rest.size() < 66 || rest[64] != ' ' || !hex_digits(rest.substr(0, 64))) {
            continue;
        }
        FileProof proof;
        proof.size = std::stoull(std::string(size_text));
        // Digests are stored in lower case, so they compare equal however the file spelled them.
        proof.sha256 = lower(std::string(rest.substr(0, 64)));
        // A name listed twice keeps the proof of its last line.
        proofs[std::string(rest.substr(65))] = proof;
    }
    return proofs;
}

// The digest is written as given, so it reads back through read_file_proofs only when it is 64
// hexadecimal digits.
std::string file_proof_line(const std::string& name, uint64_t size, const std::string& sha256) {
    return std::to_string(size) + " " + sha256 + " " + name + "\n";
}

// Needs at least one character before .desktop, so ".desktop" alone fails; a leading dot, any
// slash or a NUL also fails.
bool plain_shortcut_name(std::string_view name) {
    const std::string_view ending = ".desktop";
    return name.size() > ending.size() && name[0] != '.' &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos &&
           name.substr(name.size() - ending.size()) == ending;
}

std::vector<std::string> desktop_entry_programs(std::string_view text) {
    std::vector<std::string> programs;
    // Only lines after a [Desktop Entry] header count; any other header switches them off until
    // that header comes again.
    bool in_entry = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line = trimmed(text.substr(start, end - start));
        start = end + 1;
        // Comment lines start with # after trimming.
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            in_entry = line == "[Desktop Entry]";
            continue;
        }
        size_t equals = line.find('=');
        if (!in_entry || equals == std::string::npos) continue;
        std::string key = trimmed(std::string_view(line).substr(0, equals));
        std::string value = unescaped_value(trimmed(std::string_view(line).substr(equals + 1)));
        std::string program;
        // Keys match exactly, so localised forms such as Exec[de] are not read.
        if (key == "Exec") {
            program = first_argument(value);
        } else if (key == "TryExec") {
            program = value;
        }
        // Only absolute names are kept; an Exec with no closing quote gives an empty name and is
        // dropped as well.
        if (!program.empty() && program[0] == '/') programs.push_back(program);
    }
    return programs;
}

// The path goes through plain_folder, which fails on relative paths and on .. parts. The folder
// itself does not count, nor does a sibling with a longer name: for /opt/app, /opt/app//bin/./run
// is inside, but /opt/app and /opt/application/run are not. Empty and root folders are skipped so
// that they never match every path.
bool inside_installation(const std::string& path, const std::vector<std::string>& folders) {
    std::string plain = plain_folder(path);
    if (plain.empty()) return false;
    for (const std::string& folder : folders) {
        if (folder.empty() || folder == "/") continue;
        if (plain.size() > folder.size() + 1 &&
            plain.compare(0, folder.size() + 1, folder + "/") == 0) {
            return true;
        }
    }
    return false;
}

// One program inside any of the folders is enough.
bool shortcut_is_installations(std::string_view text, const std::vector<std::string>& folders) {
    for (const std::string& program : desktop_entry_programs(text)) {
        if (inside_installation(program, folders)) return true;
    }
    return false;
}

// Unlike inside_installation, this wants the recorded folder to equal one of the folders exactly,
// after trimming and making plain; a value of / or a relative path never matches.
bool key_records_folder(std::string_view value, const std::vector<std::string>& folders) {
    std::string plain = plain_folder(trimmed(value));
    if (plain.empty() || plain == "/") return false;
    for (const std::string& folder : folders) {
        if (!folder.empty() && plain == folder) return true;
    }
    return false;
}
