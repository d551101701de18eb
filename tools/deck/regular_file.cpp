// Reading through a non-blocking open and fstat, so a named pipe among the pictures is named
// rather than waited on; writing through an exclusive temporary file whose every error is kept
// with its errno, so the user reads why a deck could not be written.
#include "tools/deck/regular_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

// Writes all of bytes to fd; 0 or the errno of the failure.
int write_all(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return EIO;
        done += size_t(n);
    }
    return 0;
}

} // namespace

std::string special_file_words(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
}

int open_regular(const std::string& path, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = reason(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = reason(errno);
        close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "is " + special_file_words(info.st_mode);
        close(fd);
        return -1;
    }
    return fd;
}

bool read_regular(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                  size_t limit, struct stat* info) {
    bytes.clear();
    const int fd = open_regular(path, error);
    if (fd < 0) return false;
    if (info && fstat(fd, info) != 0) {
        error = reason(errno);
        close(fd);
        return false;
    }
    uint8_t buffer[65536];
    while (bytes.size() < limit) {
        const ssize_t n = read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = reason(errno);
            close(fd);
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    close(fd);
    return true;
}

bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error) {
    static std::atomic<int> serial{0};
    const std::string temporary =
        path + ".part" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    // Created new, so no file already there is ever written into; the mode follows the umask.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = reason(errno);
        return false;
    }
    int failed = write_all(fd, bytes);
    if (!failed && fsync(fd) != 0) failed = errno;
    if (close(fd) != 0 && !failed) failed = errno;
    if (!failed && std::rename(temporary.c_str(), path.c_str()) != 0) failed = errno;
    if (failed) {
        unlink(temporary.c_str());
        error = reason(failed);
        return false;
    }
    return true;
}
