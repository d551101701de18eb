// BriefLZ chunk decoding: hand-made streams that must decode, malformed ones that must be
// rejected, and round trips through the project's compressor.

#include "platform/pack/brieflz.h"
#include "tools/pack/brieflz_compress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Lays out a stream in the order the decoder reads it: a tag word's two bytes are placed where
// its first bit is needed, literal and offset bytes where they are read.
struct StreamBuilder {
    // The tag word's bits go into a two-byte slot reserved in this buffer at tag_at. bits counts
    // how many of the word's 16 bits have been used.
    std::vector<uint8_t> bytes;
    size_t tag_at = 0;
    int bits = 16;
    bool has_tag = false;

    // A new zeroed tag slot is appended whenever all 16 bits are used, so the word sits just
    // before the bytes read after its first bit. Bits are filled from the top and stored
    // little-endian. A first bit of 1 gives the word 0x8000, stored as 0x00 then 0x80.
    StreamBuilder& bit(int b) {
        if (bits == 16) {
            tag_at = bytes.size();
            bytes.push_back(0);
            bytes.push_back(0);
            bits = 0;
            has_tag = true;
        }
        if (b) {
            uint16_t word = uint16_t(bytes[tag_at] | bytes[tag_at + 1] << 8);
            word |= uint16_t(1u << (15 - bits));
            bytes[tag_at] = uint8_t(word);
            bytes[tag_at + 1] = uint8_t(word >> 8);
        }
        ++bits;
        return *this;
    }
    StreamBuilder& byte(uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    // The leading 1 of v is implied. Each lower bit is followed by a bit that is 1 while more bits
    // follow. For v = 5 (binary 101) this writes 0,1 then 1,0.
    StreamBuilder& gamma(uint64_t v) {
        int top = 63;
        while (!(v >> top & 1)) --top;
        for (int i = top - 1; i >= 0; --i) bit(int(v >> i & 1)).bit(i > 0);
        return *this;
    }
    StreamBuilder& literal(uint8_t b) { return bit(0).byte(b); }
    // A match is a flag bit of 1, then length-2 as a gamma code, then the high part of offset-1
    // plus 2 as a gamma code, then its low byte. For offset 300 the offset-1 is 299, which gives
    // the gamma value 3 and the byte 43.
    StreamBuilder& match(uint64_t length, uint64_t offset) {
        bit(1).gamma(length - 2).gamma(((offset - 1) >> 8) + 2);
        return byte(uint8_t((offset - 1) & 0xFF));
    }
};

// The decoder fills a buffer of exactly size bytes. A negative result becomes "<rejected>", and
// used receives the raw return value.
std::string decode(const std::vector<uint8_t>& stream, size_t size, int64_t* used = nullptr) {
    std::string out(size, '\0');
    int64_t n =
        brieflz_decode(stream.data(), stream.size(), reinterpret_cast<uint8_t*>(out.data()), size);
    if (used) *used = n;
    return n < 0 ? std::string("<rejected>") : out;
}

TEST(BriefLz, DecodesHandMadeStreams) {
    struct Case {
        const char* what;
        StreamBuilder stream;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"empty chunk reads nothing", StreamBuilder{}, ""},
        {"single literal", StreamBuilder{}.byte('x'), "x"},
        {"literals", StreamBuilder{}.byte('a').literal('b').literal('c'), "abc"},
        {"overlapping copy (offset 1, length 7)", StreamBuilder{}.byte('z').match(7, 1),
         "zzzzzzzz"},
        {"overlapping copy (offset 2)", StreamBuilder{}.byte('a').literal('b').match(5, 2),
         "abababa"},
        {"far offset uses the high gamma part",
         [] {
             StreamBuilder s;
             s.byte('0');
             for (int i = 1; i < 300; ++i) s.literal(uint8_t('0' + i % 10));
             return s.match(4, 300);
         }(),
         [] {
             std::string t;
             for (int i = 0; i < 300; ++i) t += char('0' + i % 10);
             return t + t.substr(0, 4);
         }()},
    };
    for (const Case& c : cases) {
        int64_t used = 0;
        EXPECT_EQ(decode(c.stream.bytes, c.expected.size(), &used), c.expected) << c.what;
        // An empty chunk reads no bytes, and every other case must consume its whole stream.
        EXPECT_EQ(used, int64_t(c.expected.empty() ? 0 : c.stream.bytes.size())) << c.what;
    }
}

TEST(BriefLz, RejectsMalformedStreams) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        size_t size;
    };
    // Removes the last cut bytes, or all of them if the stream is shorter.
    auto truncated = [](StreamBuilder s, size_t cut) {
        s.bytes.erase(s.bytes.end() - std::ptrdiff_t(std::min(cut, s.bytes.size())), s.bytes.end());
        return s.bytes;
    };
    // After the literal, the match flag is followed by 140 one-bits. Its length code keeps saying
    // "more bits follow" for longer than a 64-bit value can hold.
    StreamBuilder overflow;
    overflow.byte('a').bit(1);
    for (int i = 0; i < 70; ++i) overflow.bit(1).bit(1);
    std::vector<Case> cases = {
        {"no bytes at all", {}, 1},
        {"truncated tag word", {'a', 0x00}, 2},
        {"truncated literal", truncated(StreamBuilder{}.byte('a').literal('b'), 1), 2},
        {"truncated gamma code", truncated(StreamBuilder{}.byte('a').match(300, 1), 3), 301},
        {"truncated offset byte", truncated(StreamBuilder{}.byte('a').match(4, 1), 1), 5},
        {"match before the start of the output", StreamBuilder{}.byte('a').match(4, 2).bytes, 5},
        {"far match before the start", StreamBuilder{}.byte('a').match(4, 70000).bytes, 5},
        {"match past the end of the chunk", StreamBuilder{}.byte('a').match(10, 1).bytes, 5},
        {"gamma number that overflows", overflow.bytes, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(decode(c.stream, c.size), "<rejected>") << c.what;
}

// Fixed seeds keep the inputs the same on every run. The inputs cover empty, one byte, a long run,
// incompressible noise, and repetitive text longer than 262144 bytes.
TEST(BriefLz, CompressorRoundTrips) {
    std::mt19937 rng(7);
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back({42});
    inputs.push_back(std::vector<uint8_t>(100000, 0xAB));
    std::vector<uint8_t> noise(50000);
    for (auto& b : noise) b = uint8_t(rng());
    inputs.push_back(noise);
    std::vector<uint8_t> text;
    const std::string words[] = {"card ", "pair ", "board ", "menu ", "well done "};
    while (text.size() < 262144 + 1000) {
        const std::string& w = words[rng() % 5];
        text.insert(text.end(), w.begin(), w.end());
    }
    inputs.push_back(text);
    for (const auto& input : inputs) {
        std::vector<uint8_t> packed;
        brieflz_compress(input.data(), input.size(), packed);
        std::vector<uint8_t> back(input.size());
        int64_t used = brieflz_decode(packed.data(), packed.size(), back.data(), back.size());
        // The decoder must report the whole packed stream as consumed and rebuild the input
        // exactly.
        EXPECT_EQ(used, int64_t(packed.size())) << "input of " << input.size() << " bytes";
        EXPECT_EQ(back, input) << "input of " << input.size() << " bytes";
    }
}

// Random streams of up to 63 bytes are decoded into buffers of up to 199 bytes. A rejection is
// negative and passes, while a success must not report reading more than it was given.
TEST(BriefLz, RandomBytesNeverEscapeTheBuffers) {
    std::mt19937 rng(11);
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> stream(rng() % 64);
        for (auto& b : stream) b = uint8_t(rng());
        size_t size = rng() % 200;
        std::vector<uint8_t> out(size);
        int64_t used = brieflz_decode(stream.data(), stream.size(), out.data(), size);
        EXPECT_LE(used, int64_t(stream.size()));
    }
}

} // namespace
