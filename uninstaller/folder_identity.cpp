// Identities are device and inode; mounts are told apart by the id statx reports, which also
// separates a bind mount from the file system it shows (both have the same device).
#include "uninstaller/folder_identity.hpp"

#include "uninstaller/protected_places.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

// Folders whose identity and whose entries' identities a folder to remove must not share.
const char* const fixed_protected[] = {"/",
                                       "/usr",
                                       "/usr/local",
                                       "/usr/share",
                                       "/usr/lib",
                                       "/usr/local/share",
                                       "/usr/local/games",
                                       "/opt",
                                       "/etc",
                                       "/var",
                                       "/var/lib",
                                       "/home",
                                       "/root",
                                       "/srv",
                                       "/boot",
                                       "/media",
                                       "/mnt",
                                       "/run",
                                       "/run/media",
                                       "/lib",
                                       "/lib64",
                                       "/bin",
                                       "/sbin"};

const char* const home_protected[] = {"",        "/.local",       "/.local/share", "/.config",
                                      "/.cache", "/.local/state", "/.ssh",         "/.gnupg"};

// Takes everything before the last slash, so "/usr/lib" gives "/usr" and "/usr" gives "/" (slash
// at 0). It expects an absolute path with no trailing slash.
std::string parent_of(const std::string& plain) {
    size_t slash = plain.rfind('/');
    return slash == 0 ? "/" : plain.substr(0, slash);
}

// Opens with O_PATH and O_NOFOLLOW, so a symbolic link at the end is judged as itself, not its
// target. It gives 0 when the path cannot be opened or statx cannot tell the mount, and closes the
// descriptor before returning.
unsigned long long mount_id_at(const std::string& path) {
    int fd = open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned long long id = mount_id_of(fd);
    close(fd);
    return id;
}

// below: real is the nearest existing folder above the folder judged, which is not there yet.
std::string mount_refusal(const std::string& real, const std::vector<UserHome>& homes,
                          bool below = false) {
    // Walks upward from real, comparing each folder's mount id with its parent's. It ends at "/"
    // or at the break below.
    for (std::string at = real; at != "/";) {
        std::string parent = parent_of(at);
        unsigned long long own = mount_id_at(at);
        unsigned long long above = mount_id_at(parent);
        // An unknown id refuses rather than guessing that both lie on one mount.
        if (own == 0 || above == 0) return "the system cannot tell which mount it lies on";
        // A differing id means at is a mount point. Example: real /a/b/c with /a/b mounted and
        // place_refusal refusing neither /a/b/c nor /a/b. The first step matches, and the second
        // finds /a/b differs from /a, so it reports "(/a/b)".
        if (own != above) {
            if (at == real && !below) return "it is where a file system or a bind mount is mounted";
            return (below ? "it would lie below a mount point ("
                          : "it lies below a mount point (") +
                   at + ") in its install place";
        }
        // The install place ends at the first folder above that may not be removed itself.
        if (!place_refusal(parent, homes).empty()) break;
        at = parent;
    }
    return "";
}

// The reason when target is the folder at path or an entry directly in it, named otherwise.
std::string same_as_protected(const std::string& path, const std::string& real,
                              const struct stat& target, const std::vector<UserHome>& homes) {
    struct stat st;
    // stat follows links, so a protected place that is a link to the target also counts.
    if (stat(path.c_str(), &st) != 0) return "";
    // The protected place under its own name is no other name of itself. Its entries are still
    // searched below.
    if (same_file(st, target) && path != real) {
        std::string reason = place_refusal(path, homes);
        return "it is another name of " + path + (reason.empty() ? "" : ", and " + reason);
    }
    if (!S_ISDIR(st.st_mode)) return "";
    DIR* dir = opendir(path.c_str());
    if (!dir) return "";
    std::string found;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat inner;
        // Flag 0 follows links, so a link inside the protected folder pointing at the target
        // matches. An entry that cannot be statted is skipped.
        if (fstatat(dirfd(dir), name.c_str(), &inner, 0) != 0 || !same_file(inner, target)) {
            continue;
        }
        // Avoids "//name" for entries of the root.
        std::string entry_path = path == "/" ? "/" + name : path + "/" + name;
        if (entry_path == real) continue;
        // Only an entry that place_refusal itself refuses counts. The first such entry ends the
        // search, and the directory is still closed below.
        std::string reason = place_refusal(entry_path, homes);
        if (!reason.empty()) {
            found = "it is another name of " + entry_path + ", and " + reason;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

unsigned long long mount_id_of(int fd) {
    struct statx stx;
    // AT_EMPTY_PATH makes statx describe the descriptor itself. A kernel that leaves STATX_MNT_ID
    // out of the returned mask gives 0.
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &stx) != 0 ||
        !(stx.stx_mask & STATX_MNT_ID)) {
        return 0;
    }
    return stx.stx_mnt_id;
}

std::string identity_refusal(const std::string& real, const std::vector<UserHome>& homes) {
    struct stat target;
    // lstat does not follow links, so a link named real is refused as "not a folder" below.
    if (lstat(real.c_str(), &target) != 0) {
        // Not there yet: it would be made on the mount of the nearest folder above that is.
        std::string at = real;
        // Climbs to the nearest existing folder. Example: with only /opt existing, real
        // /opt/tool/app fails lstat, /opt/tool fails, and /opt succeeds, so at is /opt.
        do {
            at = parent_of(at);
        } while (at != "/" && lstat(at.c_str(), &target) != 0);
        if (!S_ISDIR(target.st_mode)) return "a part of its path (" + at + ") is not a folder";
        // No mount is judged when that folder is the root or is refused by place_refusal. So a new
        // folder made directly in such a place is not refused for that place being a mount point.
        if (at == "/" || !place_refusal(at, homes).empty()) return "";
        // below is true, so even at itself being a mount point is reported as lying below one.
        return mount_refusal(at, homes, true);
    }
    if (!S_ISDIR(target.st_mode)) return "it is not a folder";
    std::string reason = mount_refusal(real, homes);
    if (!reason.empty()) return reason;
    // The order of the list is fixed places, then each home's suffixes, then XDG folders; the
    // first reason found is the one returned.
    std::vector<std::string> places(std::begin(fixed_protected), std::end(fixed_protected));
    for (const UserHome& home : homes) {
        for (const char* under : home_protected) places.push_back(home.folder + under);
    }
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"}) {
        const char* value = std::getenv(variable);
        // An unset variable, or one that normalised_path turns into an empty string, adds nothing.
        std::string folder = value ? normalised_path(value) : "";
        if (!folder.empty()) places.push_back(folder);
    }
    for (const std::string& place : places) {
        reason = same_as_protected(place, real, target, homes);
        if (!reason.empty()) return reason;
    }
    return "";
}

bool holds_directly(const std::string& plain, const std::string& program) {
    struct stat file;
    char buffer[PATH_MAX];
    // realpath resolves every link in the program's path, so its folder and name are the real
    // ones.
    if (stat(program.c_str(), &file) != 0 || !realpath(program.c_str(), buffer)) return false;
    std::string path = buffer;
    std::string own_folder = parent_of(path);
    std::string name = path.substr(path.rfind('/') + 1);
    // O_NOFOLLOW makes a plain path that is itself a link fail to open, giving false.
    int fd = open(plain.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // The folder is the program's own folder, and holds it under its name, not some copy or link.
    struct stat folder, own, entry;
    // AT_SYMLINK_NOFOLLOW means a link under the program's name does not count, and the inode
    // check means a copy does not either.
    bool holds = fstat(fd, &folder) == 0 && stat(own_folder.c_str(), &own) == 0 &&
                 same_file(folder, own) &&
                 fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
                 S_ISREG(entry.st_mode) && same_file(entry, file);
    close(fd);
    return holds;
}

bool holds_regular_file(const std::string& plain, const std::string& name) {
    int fd = open(plain.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat entry;
    bool holds =
        fstatat(fd, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(entry.st_mode);
    close(fd);
    return holds;
}
