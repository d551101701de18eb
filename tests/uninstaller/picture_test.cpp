// The window picture: LZMA packing both ways and PNG or BMP decoding with sizes checked first.
#include "uninstaller/lzma_codec.hpp"
#include "uninstaller/picture_decode.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

void put16(std::string& b, uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}

void put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP with the given header values; pixel rows are appended by the caller.
std::string bmp_header(int32_t width, int32_t height, uint16_t bits, uint32_t palette_entries) {
    std::string b = "BM";
    put32(b, 0);
    put32(b, 0);
    put32(b, 14 + 40 + palette_entries * 4);
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, 0);
    put32(b, 0);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, palette_entries);
    put32(b, 0);
    return b;
}

TEST(LzmaCodec, PacksAndUnpacksExactly) {
    std::string data;
    for (int i = 0; i < 100000; ++i) data += static_cast<char>((i * 7) % 13 + (i / 1000));
    std::string packed, unpacked;
    ASSERT_TRUE(pack_lzma(data, packed));
    EXPECT_LT(packed.size(), data.size());
    ASSERT_TRUE(unpack_lzma(packed, data.size(), unpacked));
    EXPECT_EQ(unpacked, data);
    // A smaller picture size gives just that many bytes; a larger one or damage gives nothing.
    ASSERT_TRUE(unpack_lzma(packed, 500, unpacked));
    EXPECT_EQ(unpacked, data.substr(0, 500));
    EXPECT_FALSE(unpack_lzma(packed, data.size() + 1, unpacked));
    EXPECT_TRUE(unpacked.empty());
    EXPECT_FALSE(unpack_lzma(packed.substr(0, packed.size() / 2), data.size(), unpacked));
    EXPECT_FALSE(unpack_lzma(packed.substr(0, 4), 10, unpacked));
    std::string bad_properties = packed;
    bad_properties[0] = static_cast<char>(0xFF); // lc/lp/pb out of range
    EXPECT_FALSE(unpack_lzma(bad_properties, data.size(), unpacked));
    // A header asking for a 4 GiB dictionary does not make the reader reserve it.
    std::string huge_dictionary = packed;
    for (int i = 1; i < 5; ++i) huge_dictionary[i] = static_cast<char>(0xFF);
    ASSERT_TRUE(unpack_lzma(huge_dictionary, data.size(), unpacked));
    EXPECT_EQ(unpacked, data);
}

TEST(PictureDecode, BmpDepthsAndRowOrder) {
    // 2 x 2, 24 bits, bottom-up: the first row in the file is the bottom row.
    std::string b24 = bmp_header(2, 2, 24, 0);
    b24 += std::string("\x00\x00\xFF"
                       "\x00\xFF\x00"
                       "\x00\x00",
                       8); // bottom: red, green
    b24 += std::string("\xFF\x00\x00"
                       "\xFF\xFF\xFF"
                       "\x00\x00",
                       8); // top: blue, white
    RgbaPicture p;
    ASSERT_TRUE(decode_picture(b24, p));
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    const unsigned char expected24[16] = {0,   0, 255, 255, 255, 255, 255, 255,
                                          255, 0, 0,   255, 0,   255, 0,   255};
    EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), expected24));

    // 3 x 1, 8 bits with a two-entry palette, top-down.
    std::string b8 = bmp_header(3, -1, 8, 2);
    b8 += std::string("\x10\x20\x30\x00"
                      "\x40\x50\x60\x00",
                      8);
    b8 += std::string("\x01\x00\x01\x00", 4);
    ASSERT_TRUE(decode_picture(b8, p));
    const unsigned char expected8[12] = {0x60, 0x50, 0x40, 255,  0x30, 0x20,
                                         0x10, 255,  0x60, 0x50, 0x40, 255};
    EXPECT_TRUE(std::equal(p.pixels.begin(), p.pixels.end(), expected8));
}

TEST(PictureDecode, DamagedOrAbsurdPicturesAreRefused) {
    std::string pixels_short = bmp_header(4, 4, 32, 0) + std::string(63, '\0');
    std::string huge = bmp_header(100000, 100000, 24, 0) + std::string(64, '\0');
    std::string negative_width = bmp_header(-4, 4, 24, 0) + std::string(64, '\0');
    std::string zero = bmp_header(0, 4, 24, 0);
    std::string odd_bits = bmp_header(2, 2, 16, 0) + std::string(16, '\0');
    std::string palette_missing = bmp_header(2, 2, 8, 256) + std::string(8, '\0');
    std::string png_cut = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::string& bytes : {pixels_short, huge, negative_width, zero, odd_bits,
                                     palette_missing, png_cut, std::string("BM"), std::string()}) {
        RgbaPicture p;
        EXPECT_FALSE(decode_picture(bytes, p));
        EXPECT_TRUE(p.pixels.empty());
    }
}

} // namespace
