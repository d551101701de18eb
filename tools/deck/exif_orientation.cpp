// EXIF lives in a JPEG's APP1 segment: "Exif\0\0", then a TIFF header (byte order "II" or "MM",
// the number 42, the offset of the first directory) and directories of 12-byte entries. The
// orientation is entry 0x0112 of the first directory, a SHORT stored in the entry itself.
#include "tools/deck/exif_orientation.h"

#include <cstring>

namespace {

constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;

struct Tiff {
    const uint8_t* bytes;
    size_t size;
    bool little;
    // The 16-bit number at offset, or -1 when it lies outside the block.
    int32_t u16(size_t offset) const {
        if (offset > size || size - offset < 2) return -1;
        const uint8_t a = bytes[offset], b = bytes[offset + 1];
        return little ? a | b << 8 : a << 8 | b;
    }
    // The 32-bit number at offset, or -1 when it lies outside the block.
    int64_t u32(size_t offset) const {
        if (offset > size || size - offset < 4) return -1;
        const uint8_t* p = bytes + offset;
        return little ? int64_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24)
                      : int64_t(uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
    }
};

int tiff_orientation(const uint8_t* bytes, size_t size) {
    if (size < 8) return 1;
    Tiff tiff{bytes, size, bytes[0] == 'I'};
    if (std::memcmp(bytes, "II", 2) != 0 && std::memcmp(bytes, "MM", 2) != 0) return 1;
    if (tiff.u16(2) != 42) return 1;
    const int64_t directory = tiff.u32(4);
    const int32_t entries = directory < 0 ? -1 : tiff.u16(size_t(directory));
    for (int32_t i = 0; i < entries; ++i) {
        const size_t entry = size_t(directory) + 2 + size_t(i) * 12;
        if (tiff.u16(entry) != OrientationTag) continue;
        if (tiff.u16(entry + 2) != ShortType || tiff.u32(entry + 4) != 1) return 1;
        const int32_t value = tiff.u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

} // namespace

int jpeg_orientation(const uint8_t* bytes, size_t size) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return 1;
    size_t at = 2;
    // Segments up to the first scan; each is a marker and a big-endian length that counts itself.
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return 1;
        const uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return 1;
        const size_t length = size_t(bytes[at + 2]) << 8 | bytes[at + 3];
        if (length < 2 || length > size - at - 2) return 1;
        const uint8_t* body = bytes + at + 4;
        const size_t body_size = length - 2;
        if (marker == 0xE1 && body_size >= 6 && std::memcmp(body, "Exif\0\0", 6) == 0)
            return tiff_orientation(body + 6, body_size - 6);
        at += 2 + length;
    }
    return 1;
}

Picture apply_orientation(const Picture& picture, int orientation) {
    if (orientation < 2 || orientation > 8) return picture;
    const int w = picture.width, h = picture.height;
    const bool swap = orientation >= 5;
    Picture out;
    out.width = swap ? h : w;
    out.height = swap ? w : h;
    out.depth = picture.depth;
    out.pixels.resize(picture.pixels.size());
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            int sx = x, sy = y;
            switch (orientation) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y;
                sy = x;
                break;
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            }
            out.pixels[size_t(y) * out.width + x] = picture.pixels[size_t(sy) * w + sx];
        }
    return out;
}
