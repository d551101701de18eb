// A plain FIPS 180-4 SHA-256: 64-byte blocks, big-endian words, the length in bits at the end.
#include "uninstaller/sha256.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace {

// The 64 SHA-256 round constants; round i of compress adds round_constants[i], so their order must
// stay as it is.
const uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Every call passes a count from 2 to 25, so neither shift reaches 32; rotate_right(0x00000001, 2)
// gives 0x40000000.
uint32_t rotate_right(uint32_t value, int bits) {
    return (value >> bits) | (value << (32 - bits));
}

// block gathers input until it holds 64 bytes, with filled counting them, and length counts every
// byte passed to add. finish pads this state in place, so each Sha256 object gives only one
// digest.
struct Sha256 {
    std::array<uint32_t, 8> state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    unsigned char block[64];
    size_t filled = 0;
    uint64_t length = 0;

    void compress() {
        uint32_t w[64];
        // Words are read big-endian: the bytes 0x61 0x62 0x63 0x80 give w[0] = 0x61626380.
        for (int i = 0; i < 16; ++i) {
            w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
                   uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
        }
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 =
                rotate_right(w[i - 15], 7) ^ rotate_right(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 =
                rotate_right(w[i - 2], 17) ^ rotate_right(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = state;
        for (int i = 0; i < 64; ++i) {
            uint32_t s1 = rotate_right(v[4], 6) ^ rotate_right(v[4], 11) ^ rotate_right(v[4], 25);
            uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
            uint32_t t1 = v[7] + s1 + choice + round_constants[i] + w[i];
            uint32_t s0 = rotate_right(v[0], 2) ^ rotate_right(v[0], 13) ^ rotate_right(v[0], 22);
            uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            uint32_t t2 = s0 + majority;
            // Each round moves the working words down one place: t1 + t2 enters at the top and t1
            // is added into the fifth word. All sums wrap modulo 2^32.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) state[i] += v[i];
    }

    // With filled = 10 and 100 bytes, 54 bytes complete the block and compress runs, leaving 46
    // bytes and filled = 46.
    void add(const unsigned char* bytes, size_t count) {
        length += count;
        while (count > 0) {
            size_t take = std::min(count, sizeof block - filled);
            std::memcpy(block + filled, bytes, take);
            filled += take;
            bytes += take;
            count -= take;
            if (filled == sizeof block) {
                compress();
                filled = 0;
            }
        }
    }

    std::string finish() {
        // The bit count is taken before padding, because the padding goes through add and raises
        // length too.
        uint64_t bits = length * 8;
        unsigned char pad = 0x80;
        add(&pad, 1);
        // Zeros follow until filled is 56. When the 0x80 left filled above 56, the zeros pass
        // through a compress into a fresh block. For "abc", 0x80 makes filled 4, 52 zeros reach
        // 56, and the length bytes end in 0x18 (24 bits).
        pad = 0;
        while (filled != 56) add(&pad, 1);
        unsigned char tail[8];
        for (int i = 0; i < 8; ++i) tail[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
        add(tail, 8);
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        // Each word gives 8 hex digits, highest nibble first, so there are 64 in all.
        for (uint32_t word : state) {
            for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 15];
        }
        return hex;
    }
};

} // namespace

std::string sha256_hex(std::string_view bytes) {
    Sha256 hash;
    hash.add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return hash.finish();
}

std::string sha256_hex_of_file(int fd, uint64_t& size) {
    Sha256 hash;
    unsigned char buffer[65536];
    size = 0;
    off_t at = 0;
    while (true) {
        // pread reads at an explicit offset, so the descriptor's own file position is neither used
        // nor moved.
        ssize_t got = pread(fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        // On a read error the result is "" while size still holds the bytes hashed so far.
        if (got < 0) return "";
        if (got == 0) break;
        hash.add(buffer, static_cast<size_t>(got));
        at += got;
        size += static_cast<uint64_t>(got);
    }
    return hash.finish();
}
