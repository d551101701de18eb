// The cursor-file reader on small files built here: every picture depth, the AND mask, PNG
// entries, the choice among entries, and malformed or cut files.
#include "platform/screen/pointer_file.h"
#include "tests/platform/child_process.h"
#include "tests/platform/screen/screen_test_support.h"

#include <fstream>
#include <sys/stat.h>

namespace {

// Appends the low 16 bits of v, low byte first; higher bits are dropped, so 0x12345 writes 0x45
// then 0x23. Every multi-byte field of the directory and the bitmap header is built this way.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

// Writes the low half, then the high half, which gives four little-endian bytes: 0x11223344
// becomes 44 33 22 11.
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A device-independent bitmap as cursor files hold it; rows given top first.
struct Bitmap {
    // bits is the depth. encode packs 1, 4 and 8 bits into bytes from the high bit down, and
    // writes 24 and 32 bits as whole bytes.
    int width = 0, height = 0, bits = 32;
    std::vector<uint32_t> palette; // colour words
    std::vector<uint32_t> values;  // palette indices, or colour words for 24 and 32 bits
    std::vector<int> mask;         // 1 = masked; empty: no mask stored
    // Written to the header's colour-count field exactly as given, with no check against
    // palette.size(). A case can therefore state a count that the palette does not hold.
    uint32_t colours_used = 0;
};

// Writes a 40-byte info header, then the palette, the colour rows and the optional AND rows. The
// stored height is doubled because it counts both the colour rows and the mask rows. Both sets of
// rows are written bottom first, as y runs from height-1 down to 0.
std::vector<uint8_t> encode(const Bitmap& b) {
    std::vector<uint8_t> out;
    put32(out, 40);
    put32(out, b.width);
    put32(out, b.height * 2);
    put16(out, 1);
    put16(out, b.bits);
    // Four zero words for compression, image size and the two resolutions. This leaves
    // colours_used at byte 32 of the header, the byte that RefusesMalformedFiles patches.
    for (int i = 0; i < 4; ++i) put32(out, 0);
    put32(out, b.colours_used);
    put32(out, 0);
    // colour() puts red in the low byte, so each entry is stored as blue, green, red and then a
    // zero byte.
    for (uint32_t c : b.palette) {
        out.push_back((c >> 16) & 0xFF);
        out.push_back((c >> 8) & 0xFF);
        out.push_back(c & 0xFF);
        out.push_back(0);
    }
    // Each row is padded to a multiple of four bytes. At width 3 and 24 bits a row holds 72 bits,
    // so (72+31)/32*4 = 12 bytes, of which 9 are used.
    const size_t stride = (static_cast<size_t>(b.width) * b.bits + 31) / 32 * 4;
    for (int y = b.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(stride, 0);
        for (int x = 0; x < b.width; ++x) {
            uint32_t v = b.values[static_cast<size_t>(y) * b.width + x];
            // The word's bytes go out as blue, green, red, and alpha last at 32 bits. At 24 bits
            // the alpha byte is not written.
            if (b.bits >= 24) {
                uint8_t* p = row.data() + x * (b.bits / 8);
                p[0] = (v >> 16) & 0xFF;
                p[1] = (v >> 8) & 0xFF;
                p[2] = v & 0xFF;
                if (b.bits == 32) p[3] = v >> 24;
            } else {
                // Pixels are packed from the high bit. At 4 bits, x=1 starts at bit 4, so the
                // shift is 8-4-4 = 0 and the value fills the low nibble of byte 0. At 1 bit, x=0
                // is shifted by 7.
                size_t bit = static_cast<size_t>(x) * b.bits;
                row[bit / 8] |= static_cast<uint8_t>(v << (8 - b.bits - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    if (!b.mask.empty()) {
        // The mask has one bit per pixel and its own four-byte padding, so every width up to 32
        // takes 4 bytes per row. Bit 7 of byte x/8 is the leftmost pixel.
        const size_t mask_stride = (static_cast<size_t>(b.width) + 31) / 32 * 4;
        for (int y = b.height - 1; y >= 0; --y) {
            std::vector<uint8_t> row(mask_stride, 0);
            for (int x = 0; x < b.width; ++x)
                if (b.mask[static_cast<size_t>(y) * b.width + x]) row[x / 8] |= 0x80 >> (x % 8);
            out.insert(out.end(), row.begin(), row.end());
        }
    }
    return out;
}

// One directory entry: the size and hot spot that it states, and the bytes that it points at,
// either an encode result or a PNG.
struct Picture {
    int width, height, hot_x, hot_y;
    std::vector<uint8_t> bytes;
};

// Writes the 6-byte header (reserved 0, type, count), one 16-byte entry per picture, then the
// picture bytes in order. The first picture starts at 6 + 16·count, so with one entry the bitmap
// begins at byte 22. Type 2 is used here for cursors and type 1 for icons.
std::vector<uint8_t> cursor_file(const std::vector<Picture>& pictures, int type = 2) {
    std::vector<uint8_t> out;
    put16(out, 0);
    put16(out, type);
    put16(out, static_cast<uint32_t>(pictures.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (const Picture& p : pictures) {
        // Width and height take one byte each, so 256 would be stored as 0. Within each entry the
        // hot spot sits at +4, the size at +8 and the offset at +12, so with one entry the size is
        // at file byte 14 and the offset at byte 18.
        out.push_back(p.width & 0xFF);
        out.push_back(p.height & 0xFF);
        out.push_back(0);
        out.push_back(0);
        put16(out, p.hot_x);
        put16(out, p.hot_y);
        put32(out, static_cast<uint32_t>(p.bytes.size()));
        put32(out, offset);
        offset += static_cast<uint32_t>(p.bytes.size());
    }
    for (const Picture& p : pictures) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    return out;
}

bool parse(const std::vector<uint8_t>& bytes, PointerPicture& out) {
    return parse_pointer_file(bytes.data(), bytes.size(), out);
}

// colour() sets alpha to 255 by default, so all five constants are opaque.
const uint32_t red = colour(255, 0, 0), green = colour(0, 255, 0), blue = colour(0, 0, 255),
               white = colour(255, 255, 255), black = colour(0, 0, 0);

struct DepthCase {
    const char* name;
    Bitmap bitmap;
    std::vector<uint32_t> expected;
};

// Each case wraps one bitmap in a one-entry cursor. At 32 bits, alpha values are kept even under a
// full mask, while an all-zero-alpha picture takes alpha 0 where the mask is set and keeps its
// colour. At lower depths a masked black pixel becomes transparent and a masked non-black pixel
// becomes opaque black. A missing mask leaves every pixel opaque.
TEST(PointerFile, DecodesEveryDepthWithItsMask) {
    const DepthCase cases[] = {
        {"32 bits with alpha",
         {2, 2, 32, {}, {colour(255, 0, 0, 128), green, blue, colour(1, 2, 3, 0)}, {1, 1, 1, 1}},
         {colour(255, 0, 0, 128), green, blue, colour(1, 2, 3, 0)}},
        {"32 bits without alpha use the mask",
         {2, 2, 32, {}, {red & 0xFFFFFF, green & 0xFFFFFF, blue & 0xFFFFFF, 0}, {0, 1, 0, 1}},
         {red, colour(0, 255, 0, 0), blue, colour(0, 0, 0, 0)}},
        {"24 bits, odd width padded",
         {3, 2, 24, {}, {red, green, blue, white, black, red}, {0, 0, 1, 0, 0, 0}},
         {red, green, colour(0, 0, 0, 255), white, black, red}},
        {"8 bits",
         {2, 2, 8, {black, red, green}, {2, 1, 0, 2}, {0, 0, 1, 0}, 3},
         {green, red, colour(0, 0, 0, 0), green}},
        {"8 bits, index past the palette is black",
         {2, 1, 8, {red}, {0, 7}, {0, 0}, 1},
         {red, black}},
        {"4 bits", {3, 1, 4, {black, blue, white}, {1, 2, 1}, {0, 0, 0}, 3}, {blue, white, blue}},
        {"1 bit: mask transparent, inverted pixels black",
         {4, 1, 1, {black, white}, {1, 0, 0, 1}, {0, 0, 1, 1}},
         {white, black, colour(0, 0, 0, 0), black}},
        {"no mask stored: opaque", {2, 1, 24, {}, {red, blue}, {}}, {red, blue}},
    };
    for (const DepthCase& c : cases) {
        std::vector<uint8_t> file =
            cursor_file({{c.bitmap.width, c.bitmap.height, 1, 0, encode(c.bitmap)}});
        PointerPicture picture;
        ASSERT_TRUE(parse(file, picture)) << c.name;
        EXPECT_EQ(picture.width, c.bitmap.width) << c.name;
        EXPECT_EQ(picture.height, c.bitmap.height) << c.name;
        EXPECT_EQ(picture.pixels, c.expected) << c.name;
    }
}

// Case one keeps a hot spot that lies inside the 4×4 picture. Case two clamps (9, 200) to the last
// pixel, (3, 3). Case three is an icon (type 1), which gets (0, 0) whatever the entry holds.
TEST(PointerFile, HotSpotOfCursorsClampedAndNoneForIcons) {
    Bitmap b{4, 4, 32, {}, std::vector<uint32_t>(16, red), std::vector<int>(16, 0)};
    const struct {
        int type, hot_x, hot_y, x, y;
    } cases[] = {{2, 1, 3, 1, 3}, {2, 9, 200, 3, 3}, {1, 2, 32, 0, 0}};
    for (const auto& c : cases) {
        PointerPicture picture;
        ASSERT_TRUE(parse(cursor_file({{4, 4, c.hot_x, c.hot_y, encode(b)}}, c.type), picture));
        EXPECT_EQ(picture.hot_x, c.x);
        EXPECT_EQ(picture.hot_y, c.y);
    }
}

TEST(PointerFile, TakesTheLargestEntryAndPngEntries) {
    Bitmap small{2, 2, 32, {}, std::vector<uint32_t>(4, red), {}};
    std::vector<uint32_t> png_pixels(9, colour(10, 20, 30, 40));
    std::vector<uint8_t> png = png_bytes(3, 3, png_pixels);
    PointerPicture picture;
    // The 3×3 PNG entry is picked over the 2×2 bitmap although it is listed second. Its pixels
    // come through unchanged, and its own entry's hot spot (2, 1) is used.
    ASSERT_TRUE(parse(cursor_file({{2, 2, 0, 0, encode(small)}, {3, 3, 2, 1, png}}), picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.pixels, png_pixels);
    EXPECT_EQ(picture.hot_x, 2);

    // A broken larger entry falls back to the next one that decodes.
    std::vector<uint8_t> broken = png;
    // Cut to 20 bytes, the PNG cannot decode. cursor_file takes each size from the bytes, so the
    // directory itself stays consistent and only the decoding fails.
    broken.resize(20);
    ASSERT_TRUE(parse(cursor_file({{3, 3, 0, 0, broken}, {2, 2, 0, 0, encode(small)}}), picture));
    EXPECT_EQ(picture.width, 2);
}

TEST(PointerFile, RefusesMalformedFiles) {
    Bitmap good{2, 2, 32, {}, std::vector<uint32_t>(4, red), {0, 0, 0, 0}};
    const std::vector<uint8_t> valid = cursor_file({{2, 2, 0, 0, encode(good)}});
    // Copies the valid file and overwrites bytes starting at at. f.at throws if a patch would run
    // past the end, so a wrong offset fails the test instead of writing out of bounds.
    auto patched = [&](size_t at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> f = valid;
        for (size_t i = 0; i < bytes.size(); ++i) f.at(at + i) = bytes[i];
        return f;
    };
    // Offsets inside the bitmap header used below: width at +4, height at +8, depth at +14,
    // compression at +16 and colours used at +32.
    const size_t dib = 22; // the bitmap follows one directory entry
    // Worked values: a count of 40 needs 6 + 640 directory bytes. Width 0x0401 is 1025 and
    // 0xFFFFFFFE is -2. Because the stored height is doubled, 1 leaves half a row. 0x80000000 is
    // the smallest int. A header size of 12 is below the 40 that encode writes.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"reserved word set", patched(0, {1})},
        {"unknown type", patched(2, {3})},
        {"no entries", patched(4, {0, 0})},
        {"more entries than bytes", patched(4, {40, 0})},
        {"offset past the end", patched(18, {0xFF, 0xFF, 0, 0})},
        {"offset wraps", patched(18, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"size past the end", patched(14, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"header size too small", patched(dib, {12})},
        {"header size past the picture", patched(dib, {0xFF, 0xFF})},
        {"width 0", patched(dib + 4, {0})},
        {"width too large", patched(dib + 4, {0x01, 0x04})},
        {"negative width", patched(dib + 4, {0xFE, 0xFF, 0xFF, 0xFF})},
        {"height 1 (no rows)", patched(dib + 8, {1})},
        {"height of int min", patched(dib + 8, {0, 0, 0, 0x80})},
        {"16 bits", patched(dib + 14, {16})},
        {"compressed", patched(dib + 16, {1})},
        {"colours used past the depth",
         [&] {
             // Depth 8 allows at most 256 palette entries. The bytes 0x02, 0x01 at +32 make
             // colours used 0x0102 = 258.
             std::vector<uint8_t> f = patched(dib + 14, {8});
             f.at(dib + 32) = 0x02;
             f.at(dib + 33) = 0x01;
             return f;
         }()},
    };
    for (const auto& c : cases) {
        PointerPicture picture;
        // width starts at 99, so the check for 0 afterwards shows that a refused parse resets the
        // output instead of leaving it as it was.
        picture.width = 99;
        EXPECT_FALSE(parse(c.file, picture)) << c.name;
        EXPECT_EQ(picture.width, 0) << c.name;
        EXPECT_TRUE(picture.pixels.empty()) << c.name;
    }
    // Every cut of a valid file is refused without reading past its end.
    for (size_t size = 0; size < valid.size(); ++size) {
        PointerPicture picture;
        // The buffer always holds the whole file, and only the size argument is shortened. Every
        // length from 0 up to one byte short must still be refused.
        EXPECT_FALSE(parse_pointer_file(valid.data(), size, picture)) << size;
    }
    PointerPicture picture;
    // A null pointer is refused even when it comes with a nonzero size.
    EXPECT_FALSE(parse_pointer_file(nullptr, 100, picture));
}

using PointerLoadTest = WindowScreenTest;

// Loading a good file needs a video driver with pointer shapes; see the X11 tests.
TEST_F(PointerLoadTest, MissingOrBadFilesGiveNoPointer) {
    TempFolder folder;
    // A missing path, a file holding text and a folder each load as pointer 0.
    EXPECT_EQ(load_pointer_file((folder.path() / "missing.cur").string()), 0);
    std::string junk = (folder.path() / "junk.cur").string();
    std::ofstream(junk) << "not a cursor";
    EXPECT_EQ(load_pointer_file(junk), 0);
    EXPECT_EQ(load_pointer_file(folder.path().string()), 0) << "a folder";
    // A FIFO in place of the file is refused at once, not waited on for a writer.
    std::string fifo = (folder.path() / "fifo.cur").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for reading with no writer blocks by default, so the load runs in a child
    // process. The lambda returns 0 only when the load gave 0.
    EXPECT_EQ(run_in_child([&] { return load_pointer_file(fifo) == 0 ? 0 : 1; }), 0);
    // /dev/zero supplies zero bytes without end; loading it must still give 0.
    EXPECT_EQ(load_pointer_file("/dev/zero"), 0) << "a device";
    // 12345 was never returned by a load, so setting it must leave window 0's pointer at 0.
    set_window_pointer(window_handle(0), 12345);
    EXPECT_EQ(find_window(0)->pointer, 0) << "an unknown pointer is ignored";
}

} // namespace
