// Little-endian numbers read from bytes, for the file readers (BMP, WAV, packs, cursor files).
// The caller checks that the bytes are there.
#pragma once

#include <cstdint>

// The 16-bit number at p.
inline uint16_t read16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// The 32-bit number at p.
inline uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The 64-bit number at p.
inline uint64_t read64(const uint8_t* p) {
    return uint64_t(read32(p)) | uint64_t(read32(p + 4)) << 32;
}
