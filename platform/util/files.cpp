// Files and folders: sizes, making one folder level, deleting files with the read-only rule,
// the home and temporary folders and splitting paths. Linux has no read-only attribute; a file
// whose owner lacks the write permission counts as read-only.
#include "platform/util/files.h"

#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string with_trailing_slash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The last "/" or "\" of the path; npos when there is none.
size_t last_separator(const std::string& path) {
    return path.find_last_of("/\\");
}

} // namespace

int64_t file_size(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    struct stat info {};
    if (trimmed.empty() || stat(trimmed.c_str(), &info) != 0) return -1;
    if (S_ISDIR(info.st_mode)) return -2;
    return int64_t(info.st_size);
}

int create_folder(const std::string& path) {
    std::string trimmed = path;
    while (!trimmed.empty() &&
           (trimmed.back() == ' ' || trimmed.back() == '/' || trimmed.back() == '\\'))
        trimmed.pop_back();
    if (trimmed.empty()) return 0;
    return mkdir(trimmed.c_str(), 0777) == 0 ? 1 : 0;
}

int delete_file(const std::string& path, int mode) {
    struct stat info {};
    if (path.empty() || lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
    bool read_only = !S_ISLNK(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
    if (read_only && (mode & 2) == 0) return 0;
    return unlink(path.c_str()) == 0 ? 1 : 0;
}

int open_regular_file(const std::string& path) {
    if (path.empty()) return -1;
    // Opened without blocking, as opening a FIFO waits for a writer; reads then block again.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) return -1;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        fcntl(descriptor, F_SETFL, 0) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

std::string home_folder() {
    // A relative HOME would name a folder that depends on the working folder.
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return with_trailing_slash(home);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] != 0)
        return with_trailing_slash(found->pw_dir);
    return "";
}

std::string user_data_folder(const std::string& sub_path) {
    std::string base;
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative data folder is not usable: it would depend on the working folder.
    if (data_home && data_home[0] == '/') {
        base = data_home;
    } else {
        // Without HOME (a service, a stripped environment) the account database still names it.
        base = home_folder();
        if (base.empty()) return "";
        while (!base.empty() && base.back() == '/') base.pop_back();
        base += "/.local/share";
    }
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/" + sub_path + "/";
}

std::string temp_folder() {
    const char* folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] != 0) return with_trailing_slash(folder);
    return "/tmp/";
}

std::string path_folder_part(const std::string& path) {
    size_t at = last_separator(path);
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string file_name_part(const std::string& path, int mode) {
    size_t at = last_separator(path);
    std::string name = at == std::string::npos ? path : path.substr(at + 1);
    if (mode == 1) {
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.erase(dot);
    }
    return name;
}

std::string extension_part(const std::string& path) {
    std::string name = file_name_part(path, 0);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}
