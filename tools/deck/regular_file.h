// Files the deck tool reads and writes: only regular files are opened (never blocking on a named
// pipe or a device), and every output is written whole through a temporary file, or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

// What a file that is not a regular one is, in words: "a named pipe", "a device", "a socket",
// "a folder", "a symbolic link".
std::string special_file_words(mode_t mode);
// Opens path for reading when it is a regular file (following links), without ever waiting on a
// pipe or device; the descriptor, or -1 with error set ("is a named pipe", or the system's
// reason "No such file or directory").
int open_regular(const std::string& path, std::string& error);
// Reads the regular file at path, its first limit bytes when it is longer, and its status into
// info when given; false with error set as open_regular does, or the system's reason when
// reading fails.
bool read_regular(const std::string& path, std::vector<uint8_t>& bytes, std::string& error,
                  size_t limit = SIZE_MAX, struct stat* info = nullptr);
// Writes bytes to path through a new temporary file beside it, flushed to disk and renamed over
// path, so path holds either its old bytes or all the new ones; false with error set to the
// system's reason ("No space left on device") and no temporary file left when it cannot.
bool write_whole_file(const std::string& path, const std::vector<uint8_t>& bytes,
                      std::string& error);
