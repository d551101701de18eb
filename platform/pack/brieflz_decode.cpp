// BriefLZ chunk decoder.
//
// A chunk is one stream of 16-bit little-endian tag words, literal bytes and offset bytes,
// taken in the order the decoder needs them. Tag bits are read most significant first: 0 means
// copy one literal byte, 1 means a match of (gamma + 2) bytes at offset
// (gamma - 2) * 256 + byte + 1 back in the output. The first output byte is a bare literal.

#include "platform/pack/brieflz.h"

#include <cstring>

namespace {

// Anything above this cannot be a real length or offset and would overflow the arithmetic.
constexpr uint64_t GammaLimit = uint64_t(1) << 40;

struct BitReader {
    const uint8_t* src;
    size_t size;
    size_t pos = 0;
    uint32_t tag = 0;
    int bits_left = 0;

    // Returns 0 or 1, or -1 when a tag word is needed and the stream has run out.
    int bit() {
        if (bits_left == 0) {
            if (size - pos < 2) return -1;
            tag = uint32_t(src[pos]) | uint32_t(src[pos + 1]) << 8;
            pos += 2;
            bits_left = 16;
        }
        --bits_left;
        return int(tag >> bits_left) & 1;
    }

    // Returns the gamma number (>= 2), or 0 when the stream runs out or the number overflows.
    uint64_t gamma() {
        uint64_t g = 1;
        for (;;) {
            int b = bit();
            if (b < 0) return 0;
            g = 2 * g + uint64_t(b);
            if (g >= GammaLimit) return 0;
            int more = bit();
            if (more < 0) return 0;
            if (!more) return g;
        }
    }
};

} // namespace

int64_t brieflz_decode(const uint8_t* src, size_t src_size, uint8_t* dst, size_t out_size) {
    if (out_size == 0) return 0;
    if (src_size == 0) return -1;
    BitReader in{src, src_size};
    dst[0] = src[0];
    in.pos = 1;
    size_t out = 1;
    while (out < out_size) {
        int b = in.bit();
        if (b < 0) return -1;
        if (b == 0) {
            if (in.pos >= in.size) return -1;
            dst[out++] = in.src[in.pos++];
            continue;
        }
        uint64_t g_len = in.gamma();
        if (g_len == 0) return -1;
        uint64_t g_off = in.gamma();
        if (g_off == 0) return -1;
        if (in.pos >= in.size) return -1;
        uint64_t length = g_len + 2;
        uint64_t offset = (g_off - 2) * 256 + in.src[in.pos++] + 1;
        if (offset > out || length > out_size - out) return -1;
        uint8_t* to = dst + out;
        const uint8_t* from = to - offset;
        if (offset >= length) {
            std::memcpy(to, from, size_t(length));
        } else {
            // Overlapping copy: the source runs into the bytes being written.
            for (uint64_t i = 0; i < length; ++i) to[i] = from[i];
        }
        out += size_t(length);
    }
    return int64_t(in.pos);
}
