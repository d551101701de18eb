// Writing packs of the compressed container kind (signature "2zlp"): each member is compressed
// with BriefLZ in chunks of 262144 bytes and kept compressed only when that is smaller.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PackMember {
    std::string name;           // UTF-8, at most 65535 bytes
    std::vector<uint8_t> bytes; // the member's content
};

// The pack file's bytes holding the members in order; empty with error set when a name is too
// long. raw stores every member uncompressed.
std::vector<uint8_t> pack_bytes(const std::vector<PackMember>& members, bool raw,
                                std::string& error);
// Writes the members, in order, into a new pack at path (replaced atomically through a
// temporary file beside it); true on success, false with error set (and path untouched) when a
// name is too long or the file cannot be written (the reason in the system's words). raw stores
// every member uncompressed.
bool write_pack(const std::string& path, const std::vector<PackMember>& members, bool raw,
                std::string& error);
