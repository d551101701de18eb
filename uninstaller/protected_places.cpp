// The rule by spelling is plain data over the path's parts; the checks on disk (links, mounts,
// identities) come after it, on the path as spelled and as resolved.
#include "uninstaller/protected_places.hpp"

#include "uninstaller/folder_identity.hpp"
#include "uninstaller/uninstall_data.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// These are the places installations go. A path strictly inside one is accepted unless its first
// part is hidden or, under /usr/local/share, a shared data name. They are checked before
// system_trees, so /opt/game passes while /opt itself is refused as a system folder.
const char* const install_bases[] = {"/opt", "/usr/local/games", "/usr/local/share"};

// Trees of the system, protected at every depth outside the install bases.
const struct {
    // The root of the tree, matched with inside_or_same, so the root and everything below it are
    // refused.
    const char* folder;
    // The text place_refusal returns for the tree; /run/media stands before /run, so drives get
    // the mount reason.
    const char* reason;
} system_trees[] = {
    {"/home", "it is another user's home folder or lies in one"},
    {"/media", "it is where drives are mounted or lies on one"},
    {"/mnt", "it is where drives are mounted or lies on one"},
    {"/run/media", "it is where drives are mounted or lies on one"},
    {"/root", "it is the administrator's home folder or lies in it"},
    {"/usr", "it is a system folder or lies in one"},
    {"/lib", "it is a system folder or lies in one"},
    {"/lib32", "it is a system folder or lies in one"},
    {"/lib64", "it is a system folder or lies in one"},
    {"/libx32", "it is a system folder or lies in one"},
    {"/bin", "it is a system folder or lies in one"},
    {"/sbin", "it is a system folder or lies in one"},
    {"/etc", "it is a system folder or lies in one"},
    {"/var", "it is a system folder or lies in one"},
    {"/boot", "it is a system folder or lies in one"},
    {"/srv", "it is a system folder or lies in one"},
    {"/proc", "it is a system folder or lies in one"},
    {"/sys", "it is a system folder or lies in one"},
    {"/dev", "it is a system folder or lies in one"},
    {"/run", "it is a system folder or lies in one"},
    {"/opt", "it is a system folder or lies in one"},
};

// Folders of a data folder (~/.local/share, /usr/local/share) that many programs share.
const char* const shared_data_names[] = {
    "applications",
    "keyrings",
    "Trash",
    "packwright",
    "icons",
    "fonts",
    "mime",
    "flatpak",
    "gnome-shell",
    "desktop-directories",
    "man",
    "locale",
    "doc",
    "info",
    "themes",
    "sounds",
    "pixmaps",
    "metainfo",
    "appdata",
    "dbus-1",
    "systemd",
    "xsessions",
    "wayland-sessions",
    "gvfs-metadata",
    "nautilus",
    "kwalletd",
    "evolution",
    "tracker",
    "tracker3",
    "zeitgeist",
    "backgrounds",
    "color-schemes",
    "kservices5",
    "kxmlgui5",
    "plasma",
    "akonadi",
    "baloo",
    "xdg-desktop-portal",
    "bash-completion",
    "zsh",
    "vim",
    "nvim",
    "ca-certificates",
    "polkit-1",
    "games",
    "containers",
    "password-store",
    "gnupg",
    "pki",
    "recently-used.xbel",
    "user-places.xbel",
    "xorg",
    "sddm",
    "webkitgtk",
    "gvfs",
};

// Each user folder's key in user-dirs.dirs with its default name under the home; both spellings
// are protected.
const char* const user_dir_keys[][2] = {
    {"XDG_DESKTOP_DIR", "Desktop"},     {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},  {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},   {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_TEMPLATES_DIR", "Templates"}, {"XDG_PUBLICSHARE_DIR", "Public"},
};

// Variables that each name a single XDG base folder; the colon-separated list forms are read
// separately in base_folder_reason.
const char* const base_variables[] = {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                      "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};

// Expects plain paths without a trailing slash; comparing against folder plus slash keeps /optx
// from counting as inside /opt.
bool inside_or_same(const std::string& path, const std::string& folder) {
    if (folder == "/") return true;
    return path == folder || path.compare(0, folder.size() + 1, folder + "/") == 0;
}

bool strictly_inside(const std::string& path, const std::string& folder) {
    return path != folder && inside_or_same(path, folder);
}

// The parts of path below folder (path strictly inside folder).
std::vector<std::string> parts_below(const std::string& path, const std::string& folder) {
    // Splits what follows folder at the slashes: /home/a/.local/share/x below /home/a gives
    // .local, share, x.
    std::vector<std::string> parts;
    size_t start = folder == "/" ? 1 : folder.size() + 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool shared_data_name(const std::string& name) {
    for (const char* shared : shared_data_names) {
        if (name == shared) return true;
    }
    return false;
}

// The folders named by XDG variables and the folders on the way to them.
std::string base_folder_reason(const std::string& plain) {
    // Refuses a path that is a base folder or any folder above one, so with XDG_DATA_HOME at
    // /home/a/.local/share both /home/a/.local and /home/a/.local/share are refused. Unset
    // variables add nothing.
    for (const char* variable : base_variables) {
        const char* value = std::getenv(variable);
        std::string folder = value ? normalised_path(value) : "";
        if (!folder.empty() && inside_or_same(folder, plain)) {
            return "it is an XDG base folder or a folder on the way to one";
        }
        // Below XDG_DATA_HOME only the first part is judged: /home/a/.local/share/icons/x is
        // refused, while /home/a/.local/share/game is not.
        if (!folder.empty() && std::strcmp(variable, "XDG_DATA_HOME") == 0 &&
            strictly_inside(plain, folder) && shared_data_name(parts_below(plain, folder)[0])) {
            return "it is a data folder programs share, or lies in one";
        }
    }
    // Each colon-separated entry of the list variables counts as a base folder; empty entries are
    // skipped.
    for (const char* variable : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        const char* value = std::getenv(variable);
        std::string list = value ? value : "";
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string folder = normalised_path(list.substr(start, end - start));
            if (!folder.empty() && inside_or_same(folder, plain)) {
                return "it is an XDG base folder or a folder on the way to one";
            }
            start = end + 1;
        }
    }
    return "";
}

// The user folders of one home: what its user-dirs.dirs (and $XDG_CONFIG_HOME's, for the home
// of $HOME) names, and the default names.
std::vector<std::string> user_folders_of(const std::string& home) {
    // The default names are always listed, and any value a file gives is listed beside them. The
    // second file is read only for the home of the running user.
    std::vector<std::string> folders;
    std::vector<std::string> files = {home + "/.config/user-dirs.dirs"};
    if (home == normalised_path(home_folder())) {
        std::string config = xdg_base_folder("XDG_CONFIG_HOME", ".config");
        if (!config.empty()) files.push_back(config + "/user-dirs.dirs");
    }
    for (const auto& key : user_dir_keys) {
        folders.push_back(home + "/" + key[1]);
        for (const std::string& file : files) {
            std::string value = user_dirs_file_value(file, key[0], home);
            if (!value.empty()) folders.push_back(value);
        }
    }
    return folders;
}

// The verdict for a path inside a home: "" allowed, else why not.
std::string home_place_refusal(const std::string& plain, const std::string& home) {
    // Hidden parts are refused at any depth, except .local and share as the first two parts when
    // the path goes at least one level below .local/share. So /home/a/.local/share/game passes
    // here, while /home/a/.local/share and /home/a/.cache/x do not.
    std::vector<std::string> parts = parts_below(plain, home);
    bool in_data = parts.size() >= 3 && parts[0] == ".local" && parts[1] == "share";
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i][0] != '.') continue;
        if (in_data && i < 2) continue;
        return "it is a hidden folder of the home folder or lies in one";
    }
    if (in_data && shared_data_name(parts[2])) {
        return "it is a data folder programs share, or lies in one";
    }
    // Refuses only a user folder or a folder above one; a path below Documents, such as
    // /home/a/Documents/app, is not refused by this loop.
    for (const std::string& folder : user_folders_of(home)) {
        if (inside_or_same(folder, plain)) {
            return "it is one of the user's own folders (such as Documents) or above one";
        }
    }
    return "";
}

// The walk starts at the parent, so the last part is never resolved. For /opt/app/bin with
// /opt/app existing, the result is the resolved /opt/app followed by /bin. An empty result means
// that not even / resolved.
std::string resolved_parent_path(const std::string& plain) {
    // The longest existing part, as the system resolves it, followed by the rest as spelled.
    std::string existing = plain;
    std::string rest;
    char buffer[PATH_MAX];
    while (true) {
        size_t slash = existing.rfind('/');
        std::string parent = slash == 0 ? "/" : existing.substr(0, slash);
        rest = existing.substr(slash) + rest;
        existing = parent;
        if (realpath(existing.c_str(), buffer)) {
            std::string real = normalised_path(buffer);
            // A resolved root would give a doubled slash, so the rest alone is returned: /x gives
            // /x.
            return real == "/" ? rest : real + rest;
        }
        if (existing == "/") return "";
    }
}

} // namespace

// The checks run in a fixed order and the first refusal wins. The order is: spelling, XDG base
// folders, homes and the folders above them, the rules of each home holding the path, then a
// granting home accepts, other homes refuse, install bases accept and system trees give their
// reason. A path matching none of them is refused. Expects a path from plain_folder.
std::string place_refusal(const std::string& plain, const std::vector<UserHome>& homes) {
    if (plain.empty() || plain[0] != '/') return "it is not an absolute path";
    if (plain == "/") return "it is the root folder";
    std::string reason = base_folder_reason(plain);
    if (!reason.empty()) return reason;
    for (const UserHome& home : homes) {
        if (inside_or_same(home.folder, plain)) return "it is the home folder or a folder above it";
    }
    bool in_home = false;
    for (const UserHome& home : homes) {
        // Homes can nest, so every home that holds the path must accept it before any grant is
        // honoured.
        if (!strictly_inside(plain, home.folder)) continue;
        reason = home_place_refusal(plain, home.folder);
        if (!reason.empty()) return reason;
        in_home = true;
    }
    // A home whose grants_places is set accepts anything strictly inside it that passed the home
    // rules above.
    for (const UserHome& home : homes) {
        if (home.grants_places && strictly_inside(plain, home.folder)) return "";
    }
    if (in_home) return "it lies in a home folder that is not this user's own";
    for (const char* base : install_bases) {
        if (!strictly_inside(plain, base)) continue;
        std::string first = parts_below(plain, base)[0];
        // /usr/local/share/fonts/x and /opt/.cache are refused; /usr/local/share/game and
        // /opt/game are accepted.
        if (first[0] == '.' ||
            (std::strcmp(base, "/usr/local/share") == 0 && shared_data_name(first))) {
            return "it is a system folder programs share, or lies in one";
        }
        return "";
    }
    // Reached only for paths outside the homes and install bases; the first matching tree in table
    // order gives the reason.
    for (const auto& tree : system_trees) {
        if (inside_or_same(plain, tree.folder)) return tree.reason;
    }
    return "it is not in a place programs are installed in";
}

// Drops empty and "." parts and refuses any ".." part: /opt//app/./ gives /opt/app, /opt/../etc
// gives an empty string, and a string of only slashes gives /.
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

// Stricter than plain_folder on spelling: "." and ".." parts are refused outright, while doubled
// slashes are allowed.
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
    // The homes are gathered once and used for both place checks.
    std::vector<UserHome> homes = user_homes();
    std::string reason = place_refusal(plain, homes);
    if (!reason.empty()) return reason;
    struct stat st;
    // A folder that does not exist yet is not refused here; one that exists must be a real folder,
    // not a link to one.
    if (lstat(plain.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
        if (!S_ISDIR(st.st_mode)) return "it is not a folder";
    }
    // The walk opens the parent as the system resolves it: that place must pass as well.
    std::string real = resolved_parent_path(plain);
    // When no resolved path is found, the checks on the spelled path are the verdict.
    if (real.empty()) return "";
    reason = place_refusal(real, homes);
    if (!reason.empty()) return reason;
    // identity_refusal sees only a resolved path that has already passed place_refusal.
    return identity_refusal(real, homes);
}

// Adds to folder_removal_refusal that the folder exists and passes holds_directly for the program
// and holds_regular_file for Uninstall.cfg.
std::string installation_refusal(const std::string& folder, const std::string& program) {
    std::string reason = folder_removal_refusal(folder);
    if (!reason.empty()) return reason;
    std::string plain = plain_folder(folder);
    struct stat st;
    if (lstat(plain.c_str(), &st) != 0) return "it is not there";
    if (!holds_directly(plain, program)) return "it does not hold this uninstaller directly";
    if (!holds_regular_file(plain, "Uninstall.cfg")) return "it does not hold its Uninstall.cfg";
    return "";
}

std::string new_installation_refusal(const std::string& folder) {
    std::string reason = folder_removal_refusal(folder);
    if (!reason.empty()) return reason;
    std::string plain = plain_folder(folder);
    struct stat st;
    // A folder that does not exist yet needs nothing more.
    if (lstat(plain.c_str(), &st) != 0) return "";
    // An earlier installation: the uninstaller and an Uninstall.cfg naming this very folder.
    if (holds_regular_file(plain, "uninstaller") && holds_regular_file(plain, "Uninstall.cfg") &&
        plain_folder(read_uninstall_config(plain + "/Uninstall.cfg").installation_folder) ==
            plain) {
        return "";
    }
    return "it already exists and holds no earlier installation (a new installation goes into a "
           "folder the installer makes itself)";
}
