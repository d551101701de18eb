// Signatures of the picture formats phones and cameras save (PNG, JPEG, GIF, WebP, HEIC/AVIF
// in their ISO box, BMP, TIFF) and of the data pack; and the PNG text chunk that marks a
// contact sheet, so a sheet saved into the picture folder is never taken for a photo.
#include "tools/deck/file_kind.h"

#include "tools/deck/byte_order.h"
#include "tools/deck/regular_file.h"

#include <cstring>
#include <sys/stat.h>
#include <zlib.h>

namespace {

const char SheetKeyword[] = "Software";
const char SheetValue[] = "quillora-deck contact sheet";

bool starts(const uint8_t* bytes, size_t size, const char* text, size_t at = 0) {
    const size_t n = std::strlen(text);
    return size >= at + n && std::memcmp(bytes + at, text, n) == 0;
}

void put32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (24 - 8 * i));
}

constexpr size_t PngSignatureSize = 8;
// Signature, then the header chunk: length, type, 13 bytes of data, CRC.
constexpr size_t PngHeaderEnd = PngSignatureSize + 4 + 4 + 13 + 4;

// The first bytes of the regular file at path (fewer when it is shorter); empty when it is no
// regular file or cannot be read.
std::vector<uint8_t> first_bytes(const std::string& path, size_t count) {
    std::vector<uint8_t> bytes;
    std::string error;
    return read_regular(path, bytes, error, count) ? bytes : std::vector<uint8_t>{};
}

} // namespace

FileKind file_kind(const uint8_t* b, size_t size) {
    if (starts(b, size, "\x89PNG\r\n\x1a\n")) return FileKind::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return FileKind::Jpeg;
    if (starts(b, size, "GIF87a") || starts(b, size, "GIF89a")) return FileKind::Gif;
    if (starts(b, size, "RIFF") && starts(b, size, "WEBP", 8)) return FileKind::WebP;
    if (starts(b, size, "ftyp", 4)) {
        for (const char* brand : {"avif", "avis"})
            if (starts(b, size, brand, 8)) return FileKind::Avif;
        for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"})
            if (starts(b, size, brand, 8)) return FileKind::Heic;
    }
    if (starts(b, size, "BM") && size >= 14) return FileKind::Bmp;
    if (starts(b, size, "II*\0") || starts(b, size, "MM\0*")) return FileKind::Tiff;
    if (starts(b, size, "2zlp") || starts(b, size, "1zlp")) return FileKind::DataPack;
    return FileKind::Other;
}

FileKind file_kind_of(const std::string& path) {
    const std::vector<uint8_t> bytes = first_bytes(path, KindProbeSize);
    return file_kind(bytes.data(), bytes.size());
}

std::string not_own_output(const std::string& path, OutputKind kind) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return "";
    if (!S_ISREG(info.st_mode)) return "the file there is " + special_file_words(info.st_mode);
    // The sheet's marker chunk follows the PNG header, within the first bytes.
    const std::vector<uint8_t> bytes = first_bytes(path, 128);
    if (kind == OutputKind::DataPack && file_kind(bytes.data(), bytes.size()) != FileKind::DataPack)
        return "the file there is not a data pack";
    if (kind == OutputKind::Sheet && !is_deck_sheet(bytes.data(), bytes.size()))
        return "the file there is not a contact sheet made by quillora-deck";
    return "";
}

std::string kind_words(FileKind kind) {
    switch (kind) {
    case FileKind::Png:
        return "a PNG picture";
    case FileKind::Jpeg:
        return "a JPEG picture";
    case FileKind::Gif:
        return "a GIF picture";
    case FileKind::WebP:
        return "a WebP picture";
    case FileKind::Heic:
        return "a HEIC picture";
    case FileKind::Avif:
        return "an AVIF picture";
    case FileKind::Bmp:
        return "a BMP picture";
    case FileKind::Tiff:
        return "a TIFF picture";
    case FileKind::DataPack:
        return "a data pack";
    case FileKind::Other:
        break;
    }
    return "not a picture";
}

bool is_deck_sheet(const uint8_t* bytes, size_t size) {
    if (file_kind(bytes, size) != FileKind::Png || size < PngHeaderEnd + 12) return false;
    const uint8_t* chunk = bytes + PngHeaderEnd;
    const uint32_t length = big32(chunk);
    const size_t text = sizeof SheetKeyword + sizeof SheetValue - 1;
    return length == text && std::memcmp(chunk + 4, "tEXt", 4) == 0 &&
           size - PngHeaderEnd - 12 >= length &&
           std::memcmp(chunk + 8, SheetKeyword, sizeof SheetKeyword) == 0 &&
           std::memcmp(chunk + 8 + sizeof SheetKeyword, SheetValue, sizeof SheetValue - 1) == 0;
}

std::vector<uint8_t> mark_as_deck_sheet(const std::vector<uint8_t>& png) {
    if (file_kind(png.data(), png.size()) != FileKind::Png || png.size() < PngHeaderEnd) return png;
    // Chunk type, keyword, its zero and the text: what the CRC covers.
    std::string chunk = "tEXt";
    chunk += SheetKeyword;
    chunk += '\0';
    chunk += SheetValue;
    std::vector<uint8_t> out(png.size() + chunk.size() + 8);
    std::memcpy(out.data(), png.data(), PngHeaderEnd);
    uint8_t* at = out.data() + PngHeaderEnd;
    put32(at, uint32_t(chunk.size() - 4));
    std::memcpy(at + 4, chunk.data(), chunk.size());
    put32(at + 4 + chunk.size(),
          uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()))));
    std::memcpy(at + 8 + chunk.size(), png.data() + PngHeaderEnd, png.size() - PngHeaderEnd);
    return out;
}
