// What a file holds, told by its first bytes rather than its name, so that a picture saved in
// another format or a file the tool wrote itself is named for what it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class FileKind { Png, Jpeg, Gif, WebP, Heic, Avif, Bmp, Tiff, DataPack, Other };

// Bytes needed at the start of a file to tell its kind.
constexpr size_t KindProbeSize = 32;

// The kind of the file starting with bytes (size may be less than KindProbeSize).
FileKind file_kind(const uint8_t* bytes, size_t size);
// The kind of the regular file at path by its first bytes; Other when it is no regular file or
// cannot be read.
FileKind file_kind_of(const std::string& path);
// The kinds of file the tool writes, and so may write over.
enum class OutputKind { DataPack, Sheet };
// Why an output of the kind must not be written at path ("the file there is not a data pack",
// "the file there is a named pipe"), or "" when path names no file yet or a file of that kind,
// which only the tool makes.
std::string not_own_output(const std::string& path, OutputKind kind);
// The kind in words: "a PNG picture", "a GIF picture", "a data pack", ...
std::string kind_words(FileKind kind);
// True when the PNG bytes carry the text chunk that marks a contact sheet written by the tool.
bool is_deck_sheet(const uint8_t* bytes, size_t size);
// The PNG bytes with that marking text chunk put right after the header chunk; the bytes
// unchanged when they are not a PNG.
std::vector<uint8_t> mark_as_deck_sheet(const std::vector<uint8_t>& png);
