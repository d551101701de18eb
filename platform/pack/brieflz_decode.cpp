// BriefLZ chunk decoder.
//
// A chunk is one stream of 16-bit little-endian tag words, literal bytes and offset bytes,
// taken in the order the decoder needs them. Tag bits are read most significant first: 0 means
// copy one literal byte, 1 means a match of (gamma + 2) bytes at offset
// (gamma - 2) * 256 + byte + 1 back in the output. The first output byte is a bare literal.
//
// The reader state lives in local variables: stores into the output (bytes, which may alias
// anything) would otherwise force the compiler to reload it after every byte.

#include "platform/pack/brieflz.h"

#include <algorithm>
#include <cstring>

namespace {

// Anything above this cannot be a real length or offset and would overflow the arithmetic.
constexpr uint64_t gamma_limit = uint64_t(1) << 40;
// Matches are copied in 8-byte steps when this much room is left in the output.
constexpr size_t copy_slack = 16;

} // namespace

int64_t brieflz_decode(const uint8_t* src, size_t src_size, uint8_t* dst, size_t out_size) {
    if (out_size == 0) return 0;
    if (src_size == 0) return -1;
    size_t pos = 1;
    uint32_t tag = 0;
    int bits_left = 0;
    dst[0] = src[0];
    size_t out = 1;

// Sets the variable to the next control bit; leaves the function with -1 when the stream ends.
#define NEXT_BIT(b)                                                                                \
    do {                                                                                           \
        if (bits_left == 0) {                                                                      \
            if (src_size - pos < 2) return -1;                                                     \
            tag = uint32_t(src[pos]) | uint32_t(src[pos + 1]) << 8;                                \
            pos += 2;                                                                              \
            bits_left = 16;                                                                        \
        }                                                                                          \
        --bits_left;                                                                               \
        (b) = (tag >> bits_left) & 1;                                                              \
    } while (0)

// Sets the variable to the next gamma number; -1 when the stream ends or the number overflows.
#define NEXT_GAMMA(g)                                                                              \
    do {                                                                                           \
        uint32_t bit_, more_;                                                                      \
        (g) = 1;                                                                                   \
        do {                                                                                       \
            NEXT_BIT(bit_);                                                                        \
            (g) = 2 * (g) + bit_;                                                                  \
            if ((g) >= gamma_limit) return -1;                                                     \
            NEXT_BIT(more_);                                                                       \
        } while (more_);                                                                           \
    } while (0)

    while (out < out_size) {
        // A run of 0 bits left in the current tag word is a run of literals: copy it at once.
        if (bits_left > 1) {
            uint32_t rest = tag & ((1u << bits_left) - 1);
            int zeros = rest == 0 ? bits_left : bits_left - (32 - __builtin_clz(rest));
            if (zeros > 1) {
                size_t run = std::min(size_t(zeros), out_size - out);
                if (src_size - pos < run) return -1;
                std::memcpy(dst + out, src + pos, run);
                pos += run;
                out += run;
                bits_left -= int(run);
                continue;
            }
        }
        uint32_t b;
        NEXT_BIT(b);
        if (b == 0) {
            if (pos >= src_size) return -1;
            dst[out++] = src[pos++];
            continue;
        }
        uint64_t g_len, g_off;
        NEXT_GAMMA(g_len);
        NEXT_GAMMA(g_off);
        if (pos >= src_size) return -1;
        uint64_t length = g_len + 2;
        uint64_t offset = (g_off - 2) * 256 + src[pos++] + 1;
        if (offset > out || length > out_size - out) return -1;
        uint8_t* to = dst + out;
        const uint8_t* from = to - offset;
        if (out_size - out >= length + copy_slack) {
            // Whole 8-byte steps may run past the match by up to 7 bytes, which the slack
            // allows; the bytes beyond are overwritten by what follows. A source closer than 8
            // bytes (a repeated pixel, say) is first laid out byte by byte until the copy can
            // read from a multiple of the offset that is at least 8 bytes back.
            size_t distance = size_t(offset);
            size_t i = 0;
            if (distance < 8) {
                while (distance < 8) distance *= 2;
                for (; i < distance && i < length; ++i) to[i] = from[i];
            }
            for (; i < length; i += 8) std::memcpy(to + i, to + i - distance, 8);
        } else {
            // Near the end of the output: one byte at a time, so nothing is written past it.
            for (uint64_t i = 0; i < length; ++i) to[i] = from[i];
        }
        out += size_t(length);
    }
#undef NEXT_GAMMA
#undef NEXT_BIT
    return int64_t(pos);
}
