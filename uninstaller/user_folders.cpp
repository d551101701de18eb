// Per-user folder locations from the account database, the environment and user-dirs.dirs.
// Relative values are ignored, as the XDG base-directory rules require.
#include "uninstaller/user_folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

namespace {

std::string (*account_home_lookup)() = nullptr;

// Trees of the system where a home given only by $HOME cannot open install places.
const char* const system_trees[] = {"/usr", "/lib", "/lib32", "/lib64", "/libx32", "/bin",  "/sbin",
                                    "/etc", "/var", "/boot",  "/srv",   "/root",   "/proc", "/sys",
                                    "/dev", "/run", "/media", "/mnt",   "/opt"};

// An empty folder stays empty, so a caller's "" for an unusable folder survives; "/a" becomes
// "/a/", and "/a/" is returned unchanged.
std::string with_slash(const std::string& folder) {
    if (folder.empty()) return folder;
    return folder.back() == '/' ? folder : folder + "/";
}

// Compares against folder plus "/" so that a sibling sharing the prefix does not match: "/usr"
// holds "/usr/lib" but not "/usrlocal", where the first five characters "/usrl" differ from
// "/usr/". The folder must have no trailing "/".
bool inside_or_same(const std::string& path, const std::string& folder) {
    return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

// The effective user's home as the account database gives it; "" when the user has no entry or the
// entry has no home.
std::string getpwuid_home() {
    struct passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Empty and root folders are skipped, and a folder already listed keeps its place. It grants if
// any of its additions granted, so a later non-granting copy cannot take the right away.
void add_home(std::vector<UserHome>& homes, const std::string& folder, bool grants) {
    if (folder.empty() || folder == "/") return;
    for (UserHome& home : homes) {
        if (home.folder == folder) {
            home.grants_places = home.grants_places || grants;
            return;
        }
    }
    homes.push_back({folder, grants});
}

// Symbolic links are followed by realpath and the result is normalised; "" when realpath fails,
// for example for a path that does not exist.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? normalised_path(buffer) : "";
}

// $HOME may open install places only when the folder is there, belongs to this user and is not
// inside one of the system's trees.
bool home_may_grant(const std::string& folder) {
    struct stat st;
    // stat follows symbolic links, so a linked $HOME is judged by the folder it points to, which
    // must be a directory owned by the effective user.
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
        return false;
    }
    // A folder equal to or below any system tree is refused, so HOME=/var/lib/x or HOME=/usr
    // cannot grant.
    for (const char* tree : system_trees) {
        if (inside_or_same(folder, tree)) return false;
    }
    return true;
}

// The default data folder under $HOME and under the account's home, followed by under.
std::vector<std::string> other_data_folders(const std::string& under) {
    std::vector<std::string> folders;
    // $HOME comes first, then the account's home; a home that is empty or "/" is skipped.
    for (const std::string& home : {home_folder(), account_home()}) {
        if (!home.empty() && home != "/") folders.push_back(home + "/.local/share/" + under);
    }
    return folders;
}

} // namespace

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    // Only an absolute $HOME counts; every caller treats the "" returned otherwise as "no home".
    if (!home || home[0] != '/') return "";
    return without_trailing_slashes(home);
}

std::string account_home() {
    // The test hook replaces getpwuid when set; either result is normalised, so an empty or
    // relative home comes back as "".
    return normalised_path(account_home_lookup ? account_home_lookup() : getpwuid_home());
}

void set_account_home_lookup(std::string (*lookup)()) {
    account_home_lookup = lookup;
}

std::vector<UserHome> user_homes() {
    std::vector<UserHome> homes;
    std::string account = account_home();
    // The account database's home always grants places, both as spelled and as the system resolves
    // it.
    add_home(homes, account, true);
    add_home(homes, resolved(account), true);
    std::string home = normalised_path(home_folder());
    if (!home.empty()) {
        std::string real = resolved(home);
        // $HOME grants only when both its spelled and its resolved folder pass the check; when it
        // cannot be resolved, the spelled folder alone decides.
        bool grants = home_may_grant(home) && (real.empty() || home_may_grant(real));
        add_home(homes, home, grants);
        add_home(homes, real, grants);
    }
    return homes;
}

std::string normalised_path(const std::string& path) {
    // The path is resolved by spelling only, without asking the file system: "/a/./b/../c//"
    // becomes "/a/c".
    if (path.empty() || path[0] != '/') return "";
    std::vector<std::string> parts;
    size_t start = 1;
    // The loop also runs for an empty part after a trailing "/", which is dropped like "." and
    // doubled slashes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root stays at the root, so "/../x" gives "/x".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string plain;
    for (const std::string& part : parts) plain += "/" + part;
    // When every part cancels, as in "/a/..", the result is "/" rather than "".
    return plain.empty() ? "/" : plain;
}

std::string xdg_base_folder(const char* variable, const char* default_under_home) {
    const char* value = std::getenv(variable);
    // A relative or empty value is ignored. With XDG_DATA_HOME unset and HOME=/home/u, the result
    // is /home/u/.local/share.
    if (value && value[0] == '/') return without_trailing_slashes(value);
    std::string home = home_folder();
    if (home.empty() || !default_under_home) return "";
    return home + "/" + default_under_home;
}

std::string user_dirs_line_value(const std::string& line, const std::string& key,
                                 const std::string& home) {
    // KEY="$HOME/name" or KEY="/absolute": blanks around "=", backslash escapes inside the
    // quotes, anything after the closing quote (a comment) ignored.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return "";
    at = line.find_first_not_of(" \t", at + key.size());
    if (at == std::string::npos || line[at] != '=') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return "";
    ++at;
    std::string value;
    // "$HOME" counts only as a whole word followed by "/" or the closing quote; "$HOMEX/..." is
    // neither $HOME nor absolute and is refused.
    if (line.compare(at, 5, "$HOME") == 0 && (line[at + 5] == '/' || line[at + 5] == '"')) {
        // A $HOME value cannot be expanded without a known home, so the line gives nothing.
        if (home.empty()) return "";
        value = home;
        at += 5;
    } else if (line[at] != '/') {
        return "";
    }
    bool closed = false;
    for (; at < line.size(); ++at) {
        // A backslash takes the next character literally, so \" keeps a quote inside the value; a
        // backslash at the very end of the line is kept as it is.
        if (line[at] == '\\' && at + 1 < line.size()) {
            value += line[++at];
        } else if (line[at] == '"') {
            closed = true;
            break;
        } else {
            value += line[at];
        }
    }
    // The system reads a path only up to a NUL, which would name another file.
    if (!closed || value.find('\0') != std::string::npos) return "";
    // The value is normalised, so ".." and doubled slashes inside it are resolved like every other
    // folder here.
    return normalised_path(value);
}

std::string user_dirs_file_value(const std::string& path, const std::string& key,
                                 const std::string& home) {
    // A file that cannot be opened reads as having no lines and gives "".
    std::ifstream dirs(path);
    std::string line, found;
    while (std::getline(dirs, line)) {
        std::string value = user_dirs_line_value(line, key, home);
        // A later line for the same key overrides an earlier one, as the last assignment counts in
        // a shell file.
        if (!value.empty()) found = value;
    }
    return found;
}

std::string user_dirs_folder(const char* key, const char* default_name) {
    std::string home = home_folder();
    std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) {
        // user-dirs.dirs is looked for under $XDG_CONFIG_HOME, else under ~/.config; with no
        // usable entry, the default under $HOME is used, for example /home/u/Desktop.
        std::string found = user_dirs_file_value(config + "/user-dirs.dirs", key, home);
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

std::vector<std::string> other_desktop_folders() {
    std::vector<std::string> folders;
    std::string home = account_home();
    if (home.empty() || home == "/") return folders;
    // This reads the account home's own ~/.config/user-dirs.dirs, not $XDG_CONFIG_HOME, and
    // expands $HOME in it as the account's home. The result therefore describes that home even
    // when the environment points elsewhere.
    std::string found =
        user_dirs_file_value(home + "/.config/user-dirs.dirs", "XDG_DESKTOP_DIR", home);
    folders.push_back(with_slash(found.empty() ? home + "/Desktop" : found));
    return folders;
}

std::vector<std::string> other_programs_folders() {
    return other_data_folders("applications/");
}

std::vector<std::string> other_key_stores() {
    return other_data_folders("packwright/registry/");
}
