// ZIP archives (pack kind 1) through libarchive. Every look-up reads the entries again from the
// start, so an open ZIP pack holds only its path and the state of an enumeration.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// An open libarchive reader on a ZIP file, for an enumeration.
struct ZipReader;

// True when libarchive can read path as a ZIP archive (a regular file only).
bool zip_pack_readable(const std::string& path);
// Unpacks the first entry named exactly name into buffer; bytes written (at most size), or -1
// when there is no such entry or it cannot be read.
int64_t zip_member_to_memory(const std::string& path, const std::string& name, void* buffer,
                             int64_t size);
// Reads the whole entry into bytes; its size, or -1 when missing, unreadable or larger than limit.
int64_t zip_member_to_bytes(const std::string& path, const std::string& name, std::string& bytes,
                            int64_t limit);
// Writes the entry into out in pieces of 2 MiB; bytes written, or -1 when missing or unreadable.
int64_t zip_member_to_stream(const std::string& path, const std::string& name, std::FILE* out);
// Opens a reader for an enumeration; nullptr on failure.
ZipReader* zip_enumeration_open(const std::string& path);
// Steps to the next entry; 1 with name (UTF-8) and folder flag filled, 0 at the end or on an error.
int zip_enumeration_next(ZipReader* reader, std::string& name, bool& is_folder);
// Frees the reader; accepts nullptr.
void zip_enumeration_close(ZipReader* reader);
