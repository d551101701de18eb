// Per-user folder locations from the environment and user-dirs.dirs. Relative values are
// ignored, as the XDG base-directory rules require.
#include "uninstaller/user_folders.hpp"

#include <cstdlib>
#include <fstream>

namespace {

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string with_slash(const std::string& folder) {
    if (folder.empty()) return folder;
    return folder.back() == '/' ? folder : folder + "/";
}

// The value of a line such as XDG_DESKTOP_DIR="$HOME/Desktop"; "" when it is not usable.
std::string user_dirs_value(const std::string& line, const std::string& home) {
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (open == std::string::npos || close <= open) return "";
    std::string raw = line.substr(open + 1, close - open - 1);
    std::string value;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        value += raw[i];
    }
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/')) {
        if (home.empty()) return "";
        value = home + value.substr(5);
    }
    return !value.empty() && value[0] == '/' ? without_trailing_slashes(value) : "";
}

} // namespace

std::string home_folder() {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return "";
    return without_trailing_slashes(home);
}

std::string xdg_base_folder(const char* variable, const char* default_under_home) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return without_trailing_slashes(value);
    std::string home = home_folder();
    if (home.empty() || !default_under_home) return "";
    return home + "/" + default_under_home;
}

std::string desktop_folder() {
    std::string home = home_folder();
    std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line, found;
        while (std::getline(dirs, line)) {
            size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line.compare(start, 16, "XDG_DESKTOP_DIR=") == 0) {
                found = user_dirs_value(line, home);
            }
        }
        if (!found.empty()) return with_slash(found);
    }
    return home.empty() ? "" : home + "/Desktop/";
}

std::string programs_folder() {
    std::string data = xdg_base_folder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/applications/";
}

std::string key_store_folder() {
    std::string data = xdg_base_folder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/packwright/registry/";
}

std::vector<std::string> protected_folders() {
    std::vector<std::string> folders;
    auto add = [&folders](const std::string& folder) {
        if (!folder.empty()) folders.push_back(without_trailing_slashes(folder));
    };
    std::string home = home_folder();
    add(home);
    if (!home.empty()) {
        add(home + "/.local");
        add(home + "/.local/bin");
    }
    add(xdg_base_folder("XDG_DATA_HOME", ".local/share"));
    add(xdg_base_folder("XDG_CONFIG_HOME", ".config"));
    add(xdg_base_folder("XDG_CACHE_HOME", ".cache"));
    add(xdg_base_folder("XDG_STATE_HOME", ".local/state"));
    add(xdg_base_folder("XDG_RUNTIME_DIR", nullptr));
    add(desktop_folder());
    add(programs_folder());
    add(key_store_folder());
    return folders;
}
