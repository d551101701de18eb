// The cursor file read byte by byte as the window system reads a Windows cursor: an icon
// directory of type 2 whose one entry carries the hot spot, then a 32-bit bitmap with alpha
// followed by its AND mask; and the hot spot on the pointer's tip.
#include "tests/content/content_test_support.h"

namespace {

uint32_t u16(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8);
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return u16(b, at) | (u16(b, at + 2) << 16);
}

} // namespace

TEST(CursorFile, IsAWindowsCursorWithHotSpotAtTheTip) {
    const std::vector<uint8_t> file = file_bytes(dist_file("QuilloraCursor.pack"));
    ASSERT_GE(file.size(), 6u + 16u + 40u);
    EXPECT_EQ(u16(file, 0), 0u);
    EXPECT_EQ(u16(file, 2), 2u) << "not a cursor (type 2) directory";
    ASSERT_EQ(u16(file, 4), 1u);
    const size_t entry = 6;
    EXPECT_EQ(file[entry], 32);
    EXPECT_EQ(file[entry + 1], 32);
    const uint32_t hot_x = u16(file, entry + 4), hot_y = u16(file, entry + 6);
    const uint32_t size = u32(file, entry + 8), offset = u32(file, entry + 12);
    ASSERT_LE(size_t(offset) + size, file.size()) << "the image runs past the file";

    const size_t header = offset;
    EXPECT_EQ(u32(file, header), 40u) << "not a BITMAPINFOHEADER";
    EXPECT_EQ(u32(file, header + 4), 32u);
    EXPECT_EQ(u32(file, header + 8), 64u) << "the height counts colour and mask rows";
    EXPECT_EQ(u16(file, header + 12), 1u);
    EXPECT_EQ(u16(file, header + 14), 32u) << "not 32 bits a pixel";
    const size_t colour = header + 40, mask = colour + 32 * 32 * 4;
    ASSERT_EQ(size, 40u + 32 * 32 * 4 + 32 * 4) << "colour rows and a one-bit mask";

    // Rows are stored bottom-up; the hot spot's pixel is opaque and not masked out, and the
    // mask is set exactly where the colour is fully transparent.
    auto alpha_at = [&](int x, int y) { return file[colour + (size_t(31 - y) * 32 + x) * 4 + 3]; };
    auto masked_at = [&](int x, int y) {
        return (file[mask + size_t(31 - y) * 4 + x / 8] >> (7 - x % 8)) & 1;
    };
    ASSERT_LT(hot_x, 32u);
    ASSERT_LT(hot_y, 32u);
    EXPECT_GT(alpha_at(int(hot_x), int(hot_y)), 128) << "the hot spot is not on the pointer";
    EXPECT_EQ(masked_at(int(hot_x), int(hot_y)), 0);
    int transparent = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(masked_at(x, y), alpha_at(x, y) == 0) << x << "," << y;
            transparent += alpha_at(x, y) == 0;
        }
    EXPECT_GT(transparent, 32 * 32 / 3) << "a pointer, not a filled square";
}
