// The compressed container (pack kind 4): its member directory and member decoding.
// Shared by the pack reader and the pack tool, which lists stored sizes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CompressedEntry {
    std::string name;
    uint64_t size = 0;        // uncompressed size
    uint64_t stored = 0;      // bytes of data after the name
    uint64_t data_offset = 0; // where the data starts in the file
};

struct CompressedPack {
    std::FILE* file = nullptr;
    uint64_t file_size = 0;
    bool old_form = false; // "1zlp": 24-byte member headers
    bool walked = false;
    std::vector<CompressedEntry> entries;
    std::vector<uint8_t> stored; // stored bytes of the member being unpacked, reused
};

// Opens path (a regular file only, never blocking) and checks its signature; true on success,
// false (nothing left open) otherwise.
bool compressed_pack_open(const std::string& path, CompressedPack& pack);
// Closes the file; safe to call twice.
void compressed_pack_close(CompressedPack& pack);
// Builds the member directory once; a header that cannot be read whole ends the walk.
void compressed_pack_walk(CompressedPack& pack);
// The first entry named exactly name, or nullptr.
const CompressedEntry* compressed_pack_find(CompressedPack& pack, const std::string& name);
// Unpacks the entry into buffer; its uncompressed size, or -1 when the buffer is too small or
// the data cannot be read or decoded.
int64_t compressed_member_to_memory(CompressedPack& pack, const CompressedEntry& entry,
                                    void* buffer, int64_t size);
// Writes the entry's bytes to out; its uncompressed size, or -1 on a read, decode or write error.
int64_t compressed_member_to_stream(CompressedPack& pack, const CompressedEntry& entry,
                                    std::FILE* out);
