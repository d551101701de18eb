// The table is plain data; the user's part is rebuilt for every check from the environment, which
// the removal never changes.
#include "uninstaller/protected_places.hpp"

#include "uninstaller/user_folders.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace {

const char system_folder[] = "it is a system folder";

// The fixed part of the table.
const struct {
    const char* folder;
    PlaceKind kind;
    const char* reason;
} system_places[] = {
    {"/", PlaceKind::Itself, "it is the root folder"},
    {"/", PlaceKind::FoldersIn, "it is a top-level system folder"},
    {"/usr", PlaceKind::FoldersIn, system_folder},
    {"/usr/local", PlaceKind::FoldersIn, system_folder},
    {"/var", PlaceKind::FoldersIn, system_folder},
    {"/etc", PlaceKind::FoldersIn, system_folder},
    {"/home", PlaceKind::FoldersIn, "it is a user's home folder"},
    {"/media", PlaceKind::FoldersIn, "it is where a drive is mounted"},
    {"/mnt", PlaceKind::FoldersIn, "it is where a drive is mounted"},
    {"/run/media", PlaceKind::Itself, "it is where drives are mounted"},
    {"/run/media", PlaceKind::TwoLevelsIn, "it is where a drive is mounted"},
};

// The user folders of user-dirs.dirs with their default names.
const struct {
    const char* key;
    const char* default_name;
} user_dirs[] = {
    {"XDG_DESKTOP_DIR", "Desktop"},     {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},  {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},   {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_TEMPLATES_DIR", "Templates"}, {"XDG_PUBLICSHARE_DIR", "Public"},
};

std::string parent_of(const std::string& plain) {
    size_t slash = plain.rfind('/');
    return slash == 0 ? "/" : plain.substr(0, slash);
}

std::string name_of(const std::string& plain) {
    return plain.substr(plain.rfind('/') + 1);
}

bool covers(const ProtectedPlace& place, const std::string& plain) {
    const std::string& f = place.folder;
    bool has_parent = plain != "/";
    switch (place.kind) {
    case PlaceKind::Itself:
        return plain == f;
    case PlaceKind::ItselfOrAbove:
        return plain == f || plain == "/" || f.compare(0, plain.size() + 1, plain + "/") == 0;
    case PlaceKind::FoldersIn:
        return has_parent && parent_of(plain) == f;
    case PlaceKind::HiddenIn:
        return has_parent && parent_of(plain) == f && name_of(plain)[0] == '.';
    case PlaceKind::TwoLevelsIn:
        return has_parent && (parent_of(plain) == f ||
                              (parent_of(plain) != "/" && parent_of(parent_of(plain)) == f));
    }
    return false;
}

// Each colon-separated absolute folder of a list variable, or the default list.
std::vector<std::string> folder_list(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    std::string list = value && *value ? value : fallback;
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        std::string plain = plain_folder(list.substr(start, end - start));
        if (!plain.empty()) folders.push_back(plain);
        start = end + 1;
    }
    return folders;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool identical(const std::string& path, const struct stat& target) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && same_file(st, target);
}

// The table checked by identity: a place's folder (or one above it) that is the target or what a
// link there leads to, or for the entries of folders in a folder, a parent that is that folder.
std::string reason_by_identity(const std::string& plain,
                               const std::vector<ProtectedPlace>& places) {
    struct stat target, parent;
    if (stat(plain.c_str(), &target) != 0 || !S_ISDIR(target.st_mode)) return "";
    bool parent_known = stat(parent_of(plain).c_str(), &parent) == 0;
    for (const ProtectedPlace& place : places) {
        switch (place.kind) {
        case PlaceKind::Itself:
            if (identical(place.folder, target)) return place.reason;
            break;
        case PlaceKind::ItselfOrAbove:
            for (std::string up = place.folder;; up = parent_of(up)) {
                if (identical(up, target)) return place.reason;
                if (up == "/") break;
            }
            break;
        case PlaceKind::FoldersIn:
            if (parent_known && identical(place.folder, parent)) return place.reason;
            break;
        case PlaceKind::HiddenIn:
            if (parent_known && name_of(plain)[0] == '.' && identical(place.folder, parent)) {
                return place.reason;
            }
            break;
        case PlaceKind::TwoLevelsIn:
            break;
        }
    }
    // A file system's own top folder is a drive or a system mount, never an installation.
    struct stat own;
    if (parent_known && lstat(plain.c_str(), &own) == 0 && S_ISDIR(own.st_mode) &&
        (own.st_dev != parent.st_dev || own.st_ino == parent.st_ino)) {
        return "it is where a file system is mounted";
    }
    return "";
}

} // namespace

std::vector<ProtectedPlace> protected_places() {
    std::vector<ProtectedPlace> places;
    for (const auto& entry : system_places) {
        places.push_back({entry.folder, entry.kind, entry.reason});
    }
    auto add = [&places](const std::string& folder, PlaceKind kind, const char* reason) {
        std::string plain = plain_folder(folder);
        if (!plain.empty()) places.push_back({plain, kind, reason});
    };
    std::string home = home_folder();
    add(home, PlaceKind::ItselfOrAbove, "it is the home folder or a folder above it");
    add(home, PlaceKind::HiddenIn, "it is a hidden folder of the home folder");
    const char* base = "it is an XDG base folder or a folder on the way to one";
    add(xdg_base_folder("XDG_DATA_HOME", ".local/share"), PlaceKind::ItselfOrAbove, base);
    add(xdg_base_folder("XDG_CONFIG_HOME", ".config"), PlaceKind::ItselfOrAbove, base);
    add(xdg_base_folder("XDG_CACHE_HOME", ".cache"), PlaceKind::ItselfOrAbove, base);
    add(xdg_base_folder("XDG_STATE_HOME", ".local/state"), PlaceKind::ItselfOrAbove, base);
    add(xdg_base_folder("XDG_RUNTIME_DIR", nullptr), PlaceKind::ItselfOrAbove, base);
    if (!home.empty()) add(home + "/.local/bin", PlaceKind::ItselfOrAbove, base);
    for (const std::string& folder : folder_list("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) {
        add(folder, PlaceKind::ItselfOrAbove, base);
    }
    for (const std::string& folder : folder_list("XDG_CONFIG_DIRS", "/etc/xdg")) {
        add(folder, PlaceKind::ItselfOrAbove, base);
    }
    for (const auto& dir : user_dirs) {
        add(user_dirs_folder(dir.key, dir.default_name), PlaceKind::Itself,
            "it is one of the user's own folders");
        if (!home.empty()) {
            add(home + "/" + dir.default_name, PlaceKind::Itself,
                "it is one of the user's own folders");
        }
    }
    add(programs_folder(), PlaceKind::Itself, "it is the program menu folder");
    std::string store = key_store_folder();
    if (!store.empty()) {
        add(store, PlaceKind::Itself, "it is the key store folder");
        add(parent_of(plain_folder(store)), PlaceKind::Itself, "it is the key store folder");
    }
    return places;
}

std::string plain_folder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return "";
    std::string plain;
    size_t start = 1;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        if (part == "..") return "";
        if (!part.empty() && part != ".") plain += "/" + part;
        start = end + 1;
    }
    return plain.empty() ? "/" : plain;
}

std::string protected_reason(const std::string& plain, const std::vector<ProtectedPlace>& places) {
    for (const ProtectedPlace& place : places) {
        if (covers(place, plain)) return place.reason;
    }
    return "";
}

std::string folder_removal_refusal(const std::string& folder) {
    if (folder.empty()) return "it is not named";
    if (folder[0] != '/') return "it is not an absolute path";
    size_t start = 0;
    while (start <= folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        std::string part = folder.substr(start, end - start);
        if (part == "." || part == "..") return "it has a \".\" or \"..\" part";
        start = end + 1;
    }
    std::string plain = plain_folder(folder);
    std::vector<ProtectedPlace> places = protected_places();
    std::string reason = protected_reason(plain, places);
    if (!reason.empty() || plain == "/") return reason;
    // The walk opens the parent as the system resolves it and the last part without following it.
    char resolved[PATH_MAX];
    if (realpath(parent_of(plain).c_str(), resolved)) {
        std::string real = resolved;
        if (real != "/") real += '/';
        real.append(name_of(plain));
        reason = protected_reason(real, places);
        if (!reason.empty()) return reason;
        // What a link in the last part leads to counts as well.
        if (realpath(plain.c_str(), resolved)) {
            reason = protected_reason(resolved, places);
            if (!reason.empty()) return reason;
        }
        return reason_by_identity(real, places);
    }
    return "";
}
