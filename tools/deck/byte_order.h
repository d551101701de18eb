// Numbers stored with their most significant byte first, as PNG stores them.
#pragma once

#include <cstdint>

// The 32-bit number at p.
inline uint32_t big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
