// SHA-256 over bytes and over an open file, for the proofs that a file outside the installation
// folder is the one that was installed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// the digest of bytes as 64 lower-case hexadecimal digits
std::string sha256_hex(std::string_view bytes);
// the digest of the file open at fd, read from its start, with its size in size; "" when a read
//   fails
std::string sha256_hex_of_file(int fd, uint64_t& size);
