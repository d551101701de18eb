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

std::string user_dirs_folder(const char* key, const char* default_name) {
    std::string home = home_folder();
    std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    std::string prefix = std::string(key) + "=";
    if (!config.empty()) {
        std::ifstream dirs(config + "/user-dirs.dirs");
        std::string line, found;
        while (std::getline(dirs, line)) {
            size_t start = line.find_first_not_of(" \t");
            if (start != std::string::npos && line.compare(start, prefix.size(), prefix) == 0) {
                found = user_dirs_value(line, home);
            }
        }
        if (!found.empty()) return found;
    }
    return home.empty() ? "" : home + "/" + default_name;
}

std::string desktop_folder() {
    return with_slash(user_dirs_folder("XDG_DESKTOP_DIR", "Desktop"));
}

std::string programs_folder() {
    std::string data = xdg_base_folder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/applications/";
}

std::string key_store_folder() {
    std::string data = xdg_base_folder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? "" : data + "/packwright/registry/";
}
