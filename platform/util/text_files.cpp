// Text files written line by line: UTF-8 text with CR LF line ends through a 4096-byte buffer
// that goes to the disk when it is full and when the file closes. Each file is locked
// exclusively while open, so a second writer (another run of the program) cannot interleave
// lines; open files are closed, and their buffers written, at program end.
#include "platform/util/files.h"

#include "platform/util/numbered_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr size_t buffer_size = 4096;

struct TextFile {
    int descriptor = -1;
    size_t used = 0;
    // Set when a write to the disk failed; close then reports the failure.
    bool failed = false;
    char buffer[buffer_size];
};

struct TextFiles {
    NumberedTable<TextFile> files;
    bool exit_hook = false;
};

TextFiles& text_files() {
    static TextFiles state;
    return state;
}

TextFile* find_file(int file) {
    return text_files().files.find(file);
}

bool write_all(int descriptor, const char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = write(descriptor, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

void flush(TextFile& file) {
    if (file.used > 0 && !write_all(file.descriptor, file.buffer, file.used)) file.failed = true;
    file.used = 0;
}

void append(TextFile& file, const char* bytes, size_t size) {
    while (size > 0) {
        size_t part = std::min(size, buffer_size - file.used);
        std::memcpy(file.buffer + file.used, bytes, part);
        file.used += part;
        bytes += part;
        size -= part;
        if (file.used == buffer_size) flush(file);
    }
}

// Writes out the buffer, unlocks and closes; false when anything failed on the way.
bool finish(TextFile& file) {
    flush(file);
    bool ok = !file.failed;
    if (close(file.descriptor) != 0) ok = false;
    file.descriptor = -1;
    return ok;
}

void close_all_at_exit() {
    close_all_files();
}

} // namespace

int create_text_file(int file, const std::string& path) {
    TextFiles& state = text_files();
    int number = state.files.pick(file);
    if (number < 0) return 0;
    close_text_file(number);
    if (path.empty()) return 0;
    // Opened without truncating so that a file another process holds stays untouched, and
    // without blocking, so a pipe with no reader fails instead of hanging.
    int descriptor =
        open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (descriptor < 0) return 0;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ftruncate(descriptor, 0) != 0 ||
        fcntl(descriptor, F_SETFL, 0) != 0) {
        close(descriptor);
        return 0;
    }
    if (!state.exit_hook) state.exit_hook = std::atexit(close_all_at_exit) == 0;
    std::unique_ptr<TextFile> record(new (std::nothrow) TextFile);
    if (!record) {
        close(descriptor);
        return 0;
    }
    record->descriptor = descriptor;
    int result = state.files.put(file, number, std::move(record));
    if (result == 0) close(descriptor);
    return result;
}

void write_text_line(int file, const std::string& text) {
    TextFile* found = find_file(file);
    if (found == nullptr) return;
    append(*found, text.data(), text.size());
    append(*found, "\r\n", 2);
}

int flush_text_file(int file) {
    TextFile* found = find_file(file);
    if (found == nullptr) return 0;
    flush(*found);
    return found->failed ? 0 : 1;
}

int close_text_file(int file) {
    std::unique_ptr<TextFile> found = text_files().files.take(file);
    if (!found) return 0;
    return finish(*found) ? 1 : 0;
}

void close_all_files() {
    auto& files = text_files().files;
    for (auto& file : files) finish(*file);
    files.clear();
}

int is_file_open(int file) {
    return find_file(file) != nullptr ? 1 : 0;
}
