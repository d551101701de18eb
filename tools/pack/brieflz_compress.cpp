// BriefLZ compressor with hash chains.
//
// The output interleaves 16-bit tag words with literal and offset bytes in exactly the order the
// decoder takes them: a tag word's slot is reserved in the output at the moment its first bit
// is emitted, and filled in when its 16 bits are used up (or at the end). The match finder keeps,
// for every position, the previous position with the same 3-byte hash, and searches a bounded
// number of them; a match is taken only when it costs fewer bits than the literals it replaces.

#include "tools/pack/brieflz_compress.h"

#include <algorithm>

namespace {

constexpr int MaxHashBits = 16;
constexpr int MaxChainSteps = 48;
// A match this long is good enough: searching further costs more than it saves.
constexpr size_t NiceLength = 96;
constexpr size_t MinMatch = 4; // gamma numbers start at 2, so a match is at least 4 bytes

struct BitWriter {
    std::vector<uint8_t>& out;
    size_t tag_at = 0;
    bool has_tag = false;
    uint32_t tag = 0;
    int bits_used = 16; // full, so the first bit reserves a slot

    void bit(int b) {
        if (bits_used == 16) {
            flush_tag();
            tag_at = out.size();
            has_tag = true;
            out.push_back(0);
            out.push_back(0);
            tag = 0;
            bits_used = 0;
        }
        tag = tag << 1 | uint32_t(b & 1);
        ++bits_used;
    }
    // Writes the current tag word into its slot, its unused low bits zero.
    void flush_tag() {
        if (!has_tag) return;
        uint32_t word = tag << (16 - bits_used);
        out[tag_at] = uint8_t(word);
        out[tag_at + 1] = uint8_t(word >> 8);
    }
    // Writes v (>= 2): the bits after its leading 1, each followed by 1 while more follow.
    void gamma(uint64_t v) {
        int top = 63;
        while (!(v >> top & 1)) --top;
        for (int i = top - 1; i >= 0; --i) {
            bit(int(v >> i & 1));
            bit(i > 0 ? 1 : 0);
        }
    }
    void byte(uint8_t b) { out.push_back(b); }
};

int gamma_bits(uint64_t v) {
    int top = 63;
    while (!(v >> top & 1)) --top;
    return 2 * top;
}

// Bits a match of this length and offset costs in the stream.
int match_cost(size_t length, size_t offset) {
    return 1 + gamma_bits(length - 2) + gamma_bits(((offset - 1) >> 8) + 2) + 8;
}

uint32_t hash3(const uint8_t* p, int bits) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    return (v * 2654435761u) >> (32 - bits);
}

} // namespace

void brieflz_compress(const uint8_t* src, size_t size, std::vector<uint8_t>& out) {
    if (size == 0) return;
    BitWriter w{out};
    w.byte(src[0]);
    // A small input gets a small hash table, so compressing it costs little.
    int bits = 8;
    while (bits < MaxHashBits && (size_t(1) << bits) < size) ++bits;
    std::vector<int64_t> head(size_t(1) << bits, -1);
    std::vector<int64_t> prev(size, -1);
    auto insert = [&](size_t pos) {
        if (pos + MinMatch > size) return;
        uint32_t h = hash3(src + pos, bits);
        prev[pos] = head[h];
        head[h] = int64_t(pos);
    };
    // The longest match for pos among the positions already inserted.
    auto find_match = [&](size_t pos, size_t& length, size_t& offset) {
        length = offset = 0;
        if (pos + MinMatch > size) return;
        int64_t candidate = head[hash3(src + pos, bits)];
        size_t limit = size - pos;
        for (int steps = 0; candidate >= 0 && steps < MaxChainSteps; ++steps) {
            size_t c = size_t(candidate);
            if (length == 0 || src[c + length] == src[pos + length]) {
                size_t n = 0;
                while (n < limit && src[c + n] == src[pos + n]) ++n;
                if (n > length) {
                    length = n;
                    offset = pos - c;
                    if (n == limit || n >= NiceLength) break;
                }
            }
            candidate = prev[c];
        }
    };
    auto worth_it = [](size_t length, size_t offset) {
        return length >= MinMatch && match_cost(length, offset) < int(9 * length);
    };
    insert(0);
    size_t pos = 1;
    size_t length = 0, offset = 0;
    find_match(pos, length, offset);
    while (pos < size) {
        insert(pos);
        size_t next_length = 0, next_offset = 0;
        if (worth_it(length, offset) && length < NiceLength)
            find_match(pos + 1, next_length, next_offset);
        // Lazy matching: when the match one byte on is longer, a literal now and that match
        // next gives fewer, longer tokens, which also decode faster.
        if (worth_it(length, offset) && next_length <= length) {
            w.bit(1);
            w.gamma(length - 2);
            w.gamma(((offset - 1) >> 8) + 2);
            w.byte(uint8_t((offset - 1) & 0xFF));
            for (size_t i = 1; i < length; ++i) insert(pos + i);
            pos += length;
            find_match(pos, length, offset);
        } else {
            w.bit(0);
            w.byte(src[pos]);
            ++pos;
            if (next_length) {
                length = next_length;
                offset = next_offset;
            } else {
                find_match(pos, length, offset);
            }
        }
    }
    w.flush_tag();
}
