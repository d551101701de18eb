// Removal through directory descriptors: each level is opened with O_NOFOLLOW relative to the
// one above, so a folder swapped for a link while the walk runs is refused, not followed.
#include "uninstaller/safe_remove.hpp"

#include "uninstaller/folder_identity.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// Opens the folder holding the last part, walking from the open folder base without following
// links. Returns its descriptor or -1; base stays open.
int open_parent_in(int base, const std::vector<std::string>& parts) {
    int fd = fcntl(base, F_DUPFD_CLOEXEC, 0);
    for (size_t i = 0; fd >= 0 && i + 1 < parts.size(); ++i) {
        int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

// As open_parent_in, from the folder at the path anchor.
int open_parent(const std::string& anchor, const std::vector<std::string>& parts) {
    int base = open(anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return -1;
    int fd = open_parent_in(base, parts);
    int error = errno;
    close(base);
    errno = error;
    return fd;
}

// Gives the owner write and search rights on an open folder so its entries can be removed.
void make_folder_writable(int fd) {
    struct stat st;
    if (fstat(fd, &st) == 0 && (st.st_mode & (S_IWUSR | S_IXUSR)) != (S_IWUSR | S_IXUSR)) {
        fchmod(fd, (st.st_mode & 07777) | S_IWUSR | S_IXUSR);
    }
}

void note_left(LeftList* left, const std::string& path, int error) {
    if (left) left->push_back({path, error, ""});
}

// Every entry the removal deletes is counted, so a stopped run can say how far it got.
std::atomic<size_t> removed_count{0};

int counted_unlinkat(int folder_fd, const char* name, int flags) {
    int result = unlinkat(folder_fd, name, flags);
    if (result == 0) ++removed_count;
    return result;
}

bool unlink_entry(int folder_fd, const char* name, bool forced) {
    if (counted_unlinkat(folder_fd, name, 0) == 0) return true;
    if (!forced || (errno != EACCES && errno != EPERM)) return false;
    make_folder_writable(folder_fd);
    return counted_unlinkat(folder_fd, name, 0) == 0;
}

// One folder on the walk's path: its descriptor, its name in the folder above, its identity.
struct Level {
    int fd;
    std::string name;
    dev_t device;
    ino_t inode;
};

// The device and mount the walk stays on, whether it was told to stop, and the path it walks:
// levels[0] is the folder above the installation folder (opened from anchor_path), levels[1] the
// installation folder, then one level per folder entered. moved is the first level found no
// longer where it was, -1 while all are.
struct Walk {
    dev_t device;
    unsigned long long mount;
    bool forced;
    const std::function<bool()>& between;
    LeftList* left;
    std::string anchor_path;
    std::vector<Level> levels;
    bool stopped = false;
    int moved = -1;
};

bool is_level(const struct stat& st, const Level& level) {
    return st.st_dev == level.device && st.st_ino == level.inode;
}

// The first level that is no longer the same entry under the one above it (the folder above the
// installation folder: no longer at its path), or -1 when the whole path is as it was.
int moved_level(const Walk& walk) {
    struct stat st;
    if (stat(walk.anchor_path.c_str(), &st) != 0 || !is_level(st, walk.levels[0])) return 1;
    for (size_t i = 1; i < walk.levels.size(); ++i) {
        if (fstatat(walk.levels[i - 1].fd, walk.levels[i].name.c_str(), &st, AT_SYMLINK_NOFOLLOW) !=
                0 ||
            !is_level(st, walk.levels[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Checks the walk's path; true (and moved set) when a folder on it was moved away.
bool path_moved(Walk& walk) {
    walk.moved = moved_level(walk);
    return walk.moved >= 0;
}

// Notes a folder moved away while the walk held it open, with where it lies now.
void note_moved(LeftList* left, const std::string& path, int fd) {
    if (!left) return;
    char now[4096];
    std::string link = "/proc/self/fd/" + std::to_string(fd);
    ssize_t length = readlink(link.c_str(), now, sizeof now - 1);
    std::string where = length > 0 ? std::string(now, static_cast<size_t>(length)) : "";
    std::string reason = "it is no longer where it was";
    if (where.size() > 10 && where.compare(where.size() - 10, 10, " (deleted)") == 0) {
        reason += " (it was removed by another program)";
    } else if (!where.empty()) {
        reason += "; it now lies at " + where + " and was left alone there";
    }
    left->push_back({path, 0, reason});
}

// Empties the open folder at path; every entry that stays is noted, deepest first, and the folder
// itself when it is not emptied. Once stopped, it only notes what is there.
bool empty_folder(int fd, const std::string& path, int depth, Walk& walk) {
    LeftList* left = walk.left;
    // Nothing is done in a folder that is no longer where it was.
    if (path_moved(walk)) return false;
    if (depth > max_depth) {
        note_left(left, path, ENAMETOOLONG);
        return false;
    }
    int list_fd = dup(fd);
    if (list_fd < 0) {
        note_left(left, path, errno);
        return false;
    }
    DIR* dir = fdopendir(list_fd);
    if (!dir) {
        note_left(left, path, errno);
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
        if (!walk.stopped && walk.between && !walk.between()) walk.stopped = true;
        // A pause may have let anyone move a folder on the path away.
        if (!walk.stopped && path_moved(walk)) return false;
        std::string entry_path = path + "/" + name;
        struct stat st;
        if (fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                note_left(left, entry_path, errno);
                all_gone = false;
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) {
            if (walk.stopped) {
                note_left(left, entry_path, ECANCELED);
                all_gone = false;
            } else if (!unlink_entry(fd, name.c_str(), walk.forced)) {
                note_left(left, entry_path, errno);
                all_gone = false;
            }
            continue;
        }
        // A folder of another file system or mount (a bind mount shows the same device) is a
        // mount point: neither entered nor removed.
        int child = -1;
        int child_error = EXDEV;
        if (st.st_dev == walk.device) {
            child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            child_error = errno;
        }
        struct stat opened;
        if (child >= 0 && (fstat(child, &opened) != 0 || opened.st_dev != walk.device ||
                           mount_id_of(child) != walk.mount)) {
            close(child);
            child = -1;
            child_error = EXDEV;
        }
        if (child < 0) {
            note_left(left, entry_path, child_error);
            all_gone = false;
            continue;
        }
        if (walk.forced && !walk.stopped) make_folder_writable(child);
        walk.levels.push_back({child, name, opened.st_dev, opened.st_ino});
        bool emptied = empty_folder(child, entry_path, depth + 1, walk);
        walk.levels.pop_back();
        int child_level = static_cast<int>(walk.levels.size());
        if (walk.moved == child_level) {
            // Gone from here, so it keeps this folder from nothing; it is left where it lies.
            note_moved(left, entry_path, child);
            walk.moved = -1;
            close(child);
            continue;
        }
        close(child);
        // A folder above this one was moved: everything below it is left alone.
        if (walk.moved >= 0) return false;
        if (!emptied) {
            all_gone = false;
        } else if (walk.stopped) {
            note_left(left, entry_path, ECANCELED);
            all_gone = false;
        } else if (path_moved(walk)) {
            return false;
        } else if (counted_unlinkat(fd, name.c_str(), AT_REMOVEDIR) != 0) {
            note_left(left, entry_path, errno);
            all_gone = false;
        }
    }
    if (!all_gone) note_left(left, path, walk.stopped ? ECANCELED : ENOTEMPTY);
    return all_gone;
}

// The path of the folder holding the last part.
std::string parent_path(const std::string& anchor, const std::vector<std::string>& parts) {
    std::string path = anchor;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        path += (path.back() == '/' ? "" : "/") + parts[i];
    return path;
}

} // namespace

size_t removed_entries() {
    return removed_count;
}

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

bool delete_file_in(int folder_fd, const std::string& folder_path, const std::string& relative,
                    bool forced, LeftList* left) {
    std::vector<std::string> parts;
    if (folder_fd < 0 || !path_components(relative, parts) || parts.empty()) return false;
    std::string path = folder_path + (folder_path.back() == '/' ? "" : "/") + relative;
    int parent = open_parent_in(folder_fd, parts);
    if (parent < 0) {
        // Not there, or behind a link: nothing of the installation is left at this path.
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) note_left(left, path, errno);
        return false;
    }
    struct stat st;
    bool done = false;
    if (fstatat(parent, parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) note_left(left, path, errno);
    } else if (S_ISDIR(st.st_mode)) {
        note_left(left, path, EISDIR);
    } else if (unlink_entry(parent, parts.back().c_str(), forced)) {
        done = true;
    } else {
        note_left(left, path, errno);
    }
    close(parent);
    return done;
}

bool delete_file_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         LeftList* left) {
    if (anchor.empty() || anchor[0] != '/') return false;
    int base = open(anchor.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) {
        if (errno != ENOENT && errno != ENOTDIR) note_left(left, anchor + relative, errno);
        return false;
    }
    bool done = delete_file_in(base, anchor, relative, forced, left);
    close(base);
    return done;
}

int open_folder_at(int folder_fd, const std::string& relative) {
    std::vector<std::string> parts;
    if (folder_fd < 0 || !path_components(relative, parts)) return -1;
    parts.push_back("");
    return open_parent_in(folder_fd, parts);
}

int open_entry(int folder_fd, const std::string& name, struct stat& st) {
    if (fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    int fd = openat(folder_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat opened;
    if (fd >= 0 && (fstat(fd, &opened) != 0 || !same_file(opened, st))) {
        close(fd);
        errno = ESTALE;
        return -1;
    }
    return fd;
}

bool read_entry(int folder_fd, const std::string& name, size_t limit, std::string& text,
                struct stat& st) {
    text.clear();
    int fd = open_entry(folder_fd, name, st);
    if (fd < 0) return false;
    char buffer[4096];
    bool done = true;
    while (text.size() < limit) {
        ssize_t got = read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) done = false;
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return done;
}

bool unlink_same(int folder_fd, const std::string& name, const struct stat& st) {
    struct stat now;
    if (fstatat(folder_fd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!same_file(now, st)) {
        errno = ESTALE;
        return false;
    }
    return counted_unlinkat(folder_fd, name.c_str(), 0) == 0;
}

bool remove_tree_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         const std::function<bool()>& between, LeftList* left) {
    std::vector<std::string> parts;
    if (anchor.empty() || anchor[0] != '/' || !path_components(relative, parts) || parts.empty()) {
        return false;
    }
    std::string path = without_trailing_slashes(anchor + relative);
    int parent = open_parent(anchor, parts);
    if (parent < 0) {
        if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) note_left(left, path, errno);
        return false;
    }
    const char* name = parts.back().c_str();
    bool done = false;
    struct stat st;
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) note_left(left, path, errno);
    } else if (S_ISLNK(st.st_mode)) {
        // The folder was checked, not what a link put in its place leads to.
        if (left) left->push_back({path, 0, "it is a symbolic link, not the installation folder"});
    } else if (!S_ISDIR(st.st_mode)) {
        note_left(left, path, ENOTDIR);
    } else {
        int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat opened;
        struct stat above;
        if (fd >= 0 && fstat(fd, &opened) == 0 && same_file(opened, st) &&
            fstat(parent, &above) == 0) {
            if (forced) make_folder_writable(fd);
            Walk walk{opened.st_dev,
                      mount_id_of(fd),
                      forced,
                      between,
                      left,
                      parent_path(anchor, parts),
                      {}};
            walk.levels.push_back({parent, "", above.st_dev, above.st_ino});
            walk.levels.push_back({fd, parts.back(), opened.st_dev, opened.st_ino});
            bool emptied = empty_folder(fd, path, 0, walk);
            // The emptied folder itself goes only from where it was.
            if (emptied && !walk.stopped && walk.moved < 0) path_moved(walk);
            if (walk.moved >= 0) note_moved(left, path, fd);
            close(fd);
            fd = -1;
            if (walk.moved >= 0) {
                // Left alone where it lies now.
            } else if (emptied && walk.stopped) {
                note_left(left, path, ECANCELED);
            } else if (emptied) {
                done = counted_unlinkat(parent, name, AT_REMOVEDIR) == 0;
                if (!done) note_left(left, path, errno);
            }
        } else {
            note_left(left, path, fd < 0 ? errno : EBUSY);
        }
        if (fd >= 0) close(fd);
    }
    close(parent);
    return done;
}

bool remove_empty_folder_beneath(const std::string& anchor, const std::string& relative,
                                 LeftList* left) {
    std::vector<std::string> parts;
    if (anchor.empty() || anchor[0] != '/' || !path_components(relative, parts) || parts.empty()) {
        return false;
    }
    int parent = open_parent(anchor, parts);
    if (parent < 0) return false;
    // rmdir removes only an empty folder and never a link, which is what is wanted here.
    bool done = counted_unlinkat(parent, parts.back().c_str(), AT_REMOVEDIR) == 0;
    if (!done && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST && errno != ENOTDIR) {
        note_left(left, anchor + relative, errno);
    }
    close(parent);
    return done;
}

bool key_folder_parts(const std::string& key, std::string& root, std::vector<std::string>& parts) {
    parts.clear();
    size_t split = key.find('\\');
    if (split == std::string::npos) return false;
    root = key.substr(0, split);
    std::string path = key.substr(split + 1);
    if (!path.empty() && path.back() == '\\') path.pop_back();
    bool known_root = false;
    for (const char* name : key_roots) known_root = known_root || root == name;
    if (!known_root || path.empty()) return false;

    // Each part of the key path is one folder; a part that is empty, "." or "..", or that holds
    // a "/", could name something other than that key, so the key is left alone.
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
    return true;
}

std::string key_folder(const std::string& key, const std::string& store_folder) {
    std::string root;
    std::vector<std::string> parts;
    if (store_folder.empty() || !key_folder_parts(key, root, parts)) return "";
    std::string folder = store_folder + root;
    for (const std::string& part : parts) folder += "/" + part;
    return folder;
}

bool delete_key(const std::string& key, const std::string& store_folder, LeftList* left) {
    std::string root;
    std::vector<std::string> parts;
    if (store_folder.empty() || !key_folder_parts(key, root, parts)) return false;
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
        std::string key_path = store_folder + root;
        for (const std::string& part : parts) key_path += "/" + part;
        for (const std::string& value : values) {
            if (counted_unlinkat(fd, value.c_str(), 0) != 0)
                note_left(left, key_path + "/" + value, errno);
        }
        done = counted_unlinkat(parent, parts.back().c_str(), AT_REMOVEDIR) == 0;
        if (!done) note_left(left, key_path, errno);
    }
    close(fd);
    close(parent);
    return done;
}
