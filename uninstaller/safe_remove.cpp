// Removal through directory descriptors: each level is opened with O_NOFOLLOW relative to the
// one above, so a folder swapped for a link while the walk runs is refused, not followed.
#include "uninstaller/safe_remove.hpp"

#include "uninstaller/user_folders.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// Deeper trees are left in place rather than holding an open descriptor per level.
const int max_depth = 200;

const char* const key_roots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
                                 "HKEY_USERS", "HKEY_DYN_DATA"};

// Splits a relative path at "/", dropping empty and "." parts; false when a part is "..".
bool path_components(std::string_view path, std::vector<std::string>& parts) {
    parts.clear();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    return true;
}

// Opens the folder holding the last part, walking from anchor without following links.
// Returns its descriptor or -1.
int open_parent(const std::string& anchor, const std::vector<std::string>& parts) {
    int fd = open(anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

// Gives the owner write and search rights on an open folder so its entries can be removed.
void make_folder_writable(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
        fchmod(fd, (st.st_mode & 07777) | S_IWUSR | S_IXUSR);
    }
}

bool unlink_entry(int folder_fd, const char* name, bool forced) {
    if (unlinkat(folder_fd, name, 0) == 0) return true;
    if (!forced || (errno != EACCES && errno != EPERM)) return false;
    make_folder_writable(folder_fd);
    return unlinkat(folder_fd, name, 0) == 0;
}

bool empty_folder(int fd, dev_t device, bool forced, int depth,
                  const std::function<void()>& between) {
    if (depth > max_depth) return false;
    int list_fd = dup(fd);
    if (list_fd < 0) return false;
    DIR* dir = fdopendir(list_fd);
    if (!dir) {
        close(list_fd);
        return false;
    }
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);

    bool all_gone = true;
    for (const std::string& name : names) {
        if (between) between();
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            all_gone = all_gone && errno == ENOENT;
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            all_gone = unlink_entry(fd, name.c_str(), forced) && all_gone;
            continue;
        }
        // A folder of another file system is a mount point: neither entered nor removed.
        int child = st.st_dev == device
                        ? openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                        : -1;
        struct stat opened;
        if (child >= 0 && (fstat(child, &opened) != 0 || opened.st_dev != device)) {
            close(child);
            child = -1;
        }
        if (child < 0) {
            all_gone = false;
            continue;
        }
        if (forced) make_folder_writable(child);
        bool emptied = empty_folder(child, device, forced, depth + 1, between);
        close(child);
        if (!emptied || unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) all_gone = false;
    }
    return all_gone;
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

bool name_is_safe(std::string_view name) {
    std::vector<std::string> parts;
    return !name.empty() && name[0] != '/' && path_components(name, parts) && !parts.empty();
}

void split_folder(const std::string& folder, std::string& anchor, std::string& last) {
    size_t end = folder.size();
    while (end > 1 && folder[end - 1] == '/') --end;
    size_t slash = folder.rfind('/', end - (end > 0 ? 1 : 0));
    if (end == 0 || slash == std::string::npos) {
        anchor.clear();
        last = folder;
        return;
    }
    anchor = folder.substr(0, slash + 1);
    last = folder.substr(slash + 1);
}

std::string folder_removal_refusal(const std::string& folder) {
    if (folder.empty()) return "the installation folder is empty";
    if (folder[0] != '/') return "the installation folder is not an absolute path";
    std::vector<std::string> parts;
    std::string_view rest = std::string_view(folder).substr(1);
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        if (part == "." || part == "..")
            return "the installation folder has a \".\" or \"..\" part";
        start = end + 1;
    }
    std::string plain;
    for (char c : without_trailing_slashes(folder)) {
        if (c != '/' || plain.empty() || plain.back() != '/') plain += c;
    }
    if (plain == "/") return "the installation folder is the root folder";

    std::string home = home_folder();
    if (!home.empty() && (home == plain || home.rfind(plain + "/", 0) == 0)) {
        return "the installation folder is the home folder or above it";
    }
    for (const std::string& base : protected_folders()) {
        if (base == plain) return "the installation folder is one of the user's base folders";
    }
    // The same checks by identity catch a second name for one of these folders.
    struct stat target;
    if (stat(plain.c_str(), &target) != 0) return "";
    if (!home.empty()) {
        for (std::string up = home; !up.empty(); up = up.substr(0, up.rfind('/'))) {
            struct stat st;
            if (stat(up.c_str(), &st) == 0 && same_file(st, target)) {
                return "the installation folder is the home folder or above it";
            }
        }
        struct stat root;
        if (stat("/", &root) == 0 && same_file(root, target)) {
            return "the installation folder is the root folder";
        }
    }
    for (const std::string& base : protected_folders()) {
        struct stat st;
        if (stat(base.c_str(), &st) == 0 && same_file(st, target)) {
            return "the installation folder is one of the user's base folders";
        }
    }
    return "";
}

bool delete_file_beneath(const std::string& anchor, const std::string& relative, bool forced) {
    std::vector<std::string> parts;
    if (anchor.empty() || anchor[0] != '/' || !path_components(relative, parts) || parts.empty()) {
        return false;
    }
    int parent = open_parent(anchor, parts);
    if (parent < 0) return false;
    struct stat st;
    bool done = fstatat(parent, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                !S_ISDIR(st.st_mode) && unlink_entry(parent, parts.back().c_str(), forced);
    close(parent);
    return done;
}

bool remove_tree_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         const std::function<void()>& between) {
    std::vector<std::string> parts;
    if (anchor.empty() || anchor[0] != '/' || !path_components(relative, parts) || parts.empty()) {
        return false;
    }
    int parent = open_parent(anchor, parts);
    if (parent < 0) return false;
    const char* name = parts.back().c_str();
    bool done = false;
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            done = unlinkat(parent, name, 0) == 0;
        } else if (S_ISDIR(st.st_mode)) {
            int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat opened;
            if (fd >= 0 && fstat(fd, &opened) == 0 && same_file(opened, st)) {
                if (forced) make_folder_writable(fd);
                bool emptied = empty_folder(fd, opened.st_dev, forced, 0, between);
                close(fd);
                fd = -1;
                done = emptied && unlinkat(parent, name, AT_REMOVEDIR) == 0;
            }
            if (fd >= 0) close(fd);
        }
    }
    close(parent);
    return done;
}

bool remove_empty_folder_beneath(const std::string& anchor, const std::string& relative) {
    std::vector<std::string> parts;
    if (anchor.empty() || anchor[0] != '/' || !path_components(relative, parts) || parts.empty()) {
        return false;
    }
    int parent = open_parent(anchor, parts);
    if (parent < 0) return false;
    // rmdir removes only an empty folder and never a link, which is what is wanted here.
    bool done = unlinkat(parent, parts.back().c_str(), AT_REMOVEDIR) == 0;
    close(parent);
    return done;
}

bool delete_key(const std::string& key, const std::string& store_folder) {
    size_t split = key.find('\\');
    if (split == std::string::npos || store_folder.empty()) return false;
    std::string root = key.substr(0, split);
    std::string path = key.substr(split + 1);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    bool known_root = false;
    for (const char* name : key_roots) known_root = known_root || root == name;
    if (!known_root || path.empty()) return false;

    // Each part of the key path is one folder; a part that is empty, "." or "..", or that holds
    // a "/", could name something other than that key, so the key is left alone.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == ".." || part.find('/') != std::string::npos) {
            return false;
        }
        parts.push_back(part);
        start = end + 1;
    }
    int parent = open_parent(store_folder + root, parts);
    if (parent < 0) return false;
    int fd = openat(parent, parts.back().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        close(parent);
        return false;
    }
    std::vector<std::string> values;
    bool has_sub_keys = false;
    int list_fd = dup(fd);
    DIR* dir = list_fd >= 0 ? fdopendir(list_fd) : nullptr;
    if (!dir) {
        if (list_fd >= 0) close(list_fd);
        has_sub_keys = true;
    }
    while (dir) {
        dirent* entry = readdir(dir);
        if (!entry) break;
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
            has_sub_keys = true;
        }
        values.push_back(name);
    }
    if (dir) closedir(dir);
    bool done = false;
    if (!has_sub_keys) {
        for (const std::string& value : values) unlinkat(fd, value.c_str(), 0);
        done = unlinkat(parent, parts.back().c_str(), AT_REMOVEDIR) == 0;
    }
    close(fd);
    close(parent);
    return done;
}
