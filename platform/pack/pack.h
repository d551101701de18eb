// Pack archives: reading members of ZIP archives (kind 1) and of the layer's own compressed
// container (kind 4) by name, into memory or into a file, and walking their entries.
// Packs are numbered objects: the caller chooses the number, or passes -1 for a new one.
#pragma once

#include <cstdint>
#include <string>

constexpr int pack_zip = 1;        // an ordinary ZIP archive
constexpr int pack_compressed = 4; // the layer's own container ("2zlp", or the older "1zlp")

// Opens the archive at path as the given kind; the pack number (the new one for -1), or 0 when the
// file cannot be opened, is not a regular file (a FIFO is refused without waiting for a writer)
// or, for kind 4, does not start with a container signature.
int open_pack(int pack, const std::string& path, int kind);
// Closes the pack and frees its number; does nothing for an empty number.
void close_pack(int pack);
// Closes every open pack (program end).
void close_all_packs();

// Unpacks the first member named exactly name (case-sensitive UTF-8) into buffer; the bytes
// written, or -1 for a missing member, a damaged one, or (kind 4) a buffer smaller than the
// member. Kind 1 writes at most size bytes and returns how many it wrote.
int64_t unpack_to_memory(int pack, void* buffer, int64_t size, const std::string& name);
// Unpacks the whole member named exactly name into bytes; its size, or -1 (bytes empty) for a
// missing or damaged member or one larger than limit bytes.
int64_t unpack_to_bytes(int pack, const std::string& name, std::string& bytes, int64_t limit);
// Writes the member into destination (created or replaced); the bytes written, or -1 on any
// failure, in which case no partial file is left and an existing destination is kept unchanged.
int64_t unpack_to_file(int pack, const std::string& destination, const std::string& name);

// Starts an enumeration before the first entry; non-zero on success, 0 for an empty number or
// an archive whose entries cannot be read.
int examine_pack(int pack);
// Steps to the next entry; 1 when stepped to one, 0 at the end.
int next_pack_entry(int pack);
// The current entry's name including any folder part; "" when there is no current entry.
std::string pack_entry_name(int pack);
// 1 when the current entry is a folder, 0 for a file, -1 when there is no current entry.
int pack_entry_is_folder(int pack);
