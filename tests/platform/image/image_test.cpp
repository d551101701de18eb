// Images: creation backgrounds, cut-outs, handles, and decoding of PNG, JPEG and BMP pictures
// made here (PNG and JPEG by their libraries, BMP byte by byte for each variant), plus damaged
// and foreign bytes, which must give 0 and leave the number empty.

#include "picture_fixtures.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/image/vector_text.h"
#include "tests/platform/child_process.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A BMP file around the given rows (already in file order and padded): file header, an
// information header of header_size bytes (12 = OS/2 core) with optional bit masks inside it,
// then the palette (BGRX entries, BGR for the core header) and the rows.
Bytes make_bmp(int width, int height, int bits, uint32_t compression, const Bytes& rows,
               const std::vector<uint32_t>& palette = {}, uint32_t header_size = 40,
               const std::vector<uint32_t>& masks = {}) {
    Bytes dib;
    if (header_size == 12) {
        put32(dib, 12);
        put16(dib, uint32_t(width));
        put16(dib, uint32_t(height));
        put16(dib, 1);
        put16(dib, uint32_t(bits));
    } else {
        put32(dib, header_size);
        put32(dib, uint32_t(width));
        put32(dib, uint32_t(height));
        put16(dib, 1);
        put16(dib, uint32_t(bits));
        put32(dib, compression);
        put32(dib, uint32_t(rows.size()));
        put32(dib, 2835);
        put32(dib, 2835);
        put32(dib, uint32_t(palette.size()));
        put32(dib, 0);
        for (uint32_t m : masks) put32(dib, m);
        dib.resize(header_size, 0);
    }
    for (uint32_t c : palette) { // colour words to BGR(X)
        dib.push_back(uint8_t(c >> 16));
        dib.push_back(uint8_t(c >> 8));
        dib.push_back(uint8_t(c));
        if (header_size != 12) dib.push_back(0);
    }
    Bytes file = {'B', 'M'};
    put32(file, uint32_t(14 + dib.size() + rows.size()));
    put32(file, 0);
    put32(file, uint32_t(14 + dib.size()));
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), rows.begin(), rows.end());
    return file;
}

constexpr uint32_t Red = 0xFF0000FFu, Green = 0xFF00FF00u, Blue = 0xFFFF0000u, White = 0xFFFFFFFFu,
                   Black = 0xFF000000u;

struct BmpCase {
    const char* name;
    Bytes file;
    int depth;
    Pixels expected; // top row first
};

std::vector<BmpCase> bmp_cases() {
    std::vector<BmpCase> cases;
    const std::vector<uint32_t> palette = {Black, Red, Green, Blue};
    // 3 x 2 pictures; rows are bottom-up unless the height is negative.
    cases.push_back(
        {"1-bit",
         make_bmp(3, 2, 1, 0, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}, {Black, White}),
         24,
         {Black, White, Black, White, Black, White}});
    cases.push_back({"4-bit",
                     make_bmp(3, 2, 4, 0, {0x12, 0x30, 0, 0, 0x32, 0x10, 0, 0}, palette),
                     24,
                     {Blue, Green, Red, Red, Green, Blue}});
    cases.push_back({"8-bit top-down",
                     make_bmp(3, -2, 8, 0, {1, 2, 3, 0, 3, 2, 1, 0}, palette),
                     24,
                     {Red, Green, Blue, Blue, Green, Red}});
    cases.push_back({"8-bit index past the palette reads black",
                     make_bmp(3, 1, 8, 0, {1, 200, 2, 0}, palette),
                     24,
                     {Red, Black, Green}});
    cases.push_back({"8-bit core header",
                     make_bmp(3, 1, 8, 0, {3, 2, 1, 0}, palette, 12),
                     24,
                     {Blue, Green, Red}});
    cases.push_back({"24-bit",
                     make_bmp(3, 2, 24, 0, {0,   0,   255, 0, 255, 0, 255,  0,    0,    0, 0, 0,
                                            255, 255, 255, 0, 0,   0, 0x30, 0x20, 0x10, 0, 0, 0},
                              {}),
                     24,
                     {White, Black, 0xFF302010u, Red, Green, Blue}});
    cases.push_back({"32-bit with alpha",
                     make_bmp(2, 1, 32, 0, {0x10, 0x20, 0x30, 0x80, 0, 0, 255, 0}),
                     32,
                     {0x80102030u, 0x000000FFu}});
    cases.push_back({"32-bit with zero alpha is opaque",
                     make_bmp(2, 1, 32, 0, {0x10, 0x20, 0x30, 0, 0, 0, 255, 0}),
                     24,
                     {0xFF102030u, Red}});
    cases.push_back({"32-bit bit fields in a V5 header",
                     make_bmp(1, 1, 32, 3, {0x11, 0x22, 0x33, 0x44}, {}, 124,
                              {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}),
                     32,
                     {0x44332211u}});
    cases.push_back({"16-bit 5-6-5 bit fields after the header",
                     [] {
                         Bytes rows;
                         put16(rows, 0xF800); // red
                         put16(rows, 0x07E0); // green
                         Bytes f = make_bmp(2, 1, 16, 3, rows);
                         // Masks follow the 40-byte header; move the rows back by 12 bytes.
                         Bytes masks;
                         put32(masks, 0xF800);
                         put32(masks, 0x07E0);
                         put32(masks, 0x001F);
                         f.insert(f.begin() + 54, masks.begin(), masks.end());
                         f[10] = uint8_t(54 + 12);
                         return f;
                     }(),
                     24,
                     {Red, Green}});
    cases.push_back({"16-bit default 5-5-5",
                     [] {
                         Bytes rows;
                         put16(rows, 0x7C00);
                         put16(rows, 0x001F);
                         return make_bmp(2, 1, 16, 0, rows);
                     }(),
                     24,
                     {Red, Blue}});
    // RLE8: a run of 2 reds, a literal of 3 (green, blue, red, padded), end of line; then a
    // jump by (1, 0), one blue, end of picture. Row 1 (top) is left at palette entry 0.
    cases.push_back(
        {"RLE8",
         make_bmp(5, 2, 8, 1, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 1, 0, 1, 3, 0, 1}, palette),
         24,
         {Black, Blue, Black, Black, Black, Red, Red, Green, Blue, Red}});
    // RLE4: a run of 3 alternating nibbles 1, 2, 1; a literal of 3 (3, 2, 1) cut at the row's
    // end; end of picture.
    cases.push_back({"RLE4",
                     make_bmp(5, 1, 4, 2, {3, 0x12, 0, 3, 0x32, 0x10, 0, 1}, palette),
                     24,
                     {Red, Green, Red, Blue, Green}});
    return cases;
}

TEST(BmpReader, DecodesEachVariant) {
    for (const BmpCase& c : bmp_cases()) {
        SCOPED_TRACE(c.name);
        Picture picture;
        ASSERT_TRUE(decode_picture(c.file.data(), c.file.size(), picture));
        EXPECT_EQ(picture.depth, c.depth);
        EXPECT_EQ(size_t(picture.width) * size_t(picture.height), c.expected.size());
        EXPECT_EQ(picture.pixels, c.expected);
    }
}

TEST(BmpReader, RefusesDamagedFiles) {
    Bytes good = make_bmp(3, 2, 24, 0, Bytes(24, 7));
    struct Bad {
        const char* name;
        Bytes file;
    };
    std::vector<Bad> bad = {
        {"signature only", {'B', 'M'}},
        {"rows cut short", Bytes(good.begin(), good.end() - 5)},
        {"zero width", make_bmp(0, 2, 24, 0, Bytes(24, 7))},
        {"zero height", make_bmp(3, 0, 24, 0, Bytes(24, 7))},
        {"negative width", make_bmp(-3, 2, 24, 0, Bytes(24, 7))},
        {"huge size, little data", make_bmp(60000, 60000, 1, 0, Bytes(64, 0))},
        {"2^31 height", make_bmp(1, int(0x80000000u), 8, 0, Bytes(8, 0))},
        {"unknown bit count", make_bmp(3, 2, 7, 0, Bytes(24, 7))},
        {"unknown compression", make_bmp(3, 2, 24, 9, Bytes(24, 7))},
        {"RLE8 on 24 bits", make_bmp(3, 2, 24, 1, Bytes(24, 7))},
        {"RLE top-down", make_bmp(3, -2, 8, 1, {0, 1}, {Black})},
        {"RLE without end mark", make_bmp(3, 2, 8, 1, {2, 1, 0}, {Black, Red})},
        {"RLE literal past the end", make_bmp(3, 2, 8, 1, {0, 9, 1}, {Black, Red})},
        {"RLE picture far larger than its data", make_bmp(20000, 2000, 8, 1, {0, 1}, {Black})},
        {"header larger than the file",
         [&] {
             Bytes f = good;
             f[14] = 0xF0;
             f[15] = 0xFF;
             return f;
         }()},
        {"pixel offset past the end",
         [&] {
             Bytes f = good;
             f[10] = 0xFF;
             f[11] = 0xFF;
             return f;
         }()},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        Picture picture;
        EXPECT_FALSE(decode_picture(b.file.data(), b.file.size(), picture));
        EXPECT_TRUE(picture.pixels.empty());
        EXPECT_EQ(load_image(9, b.file.data(), b.file.size()), 0);
        EXPECT_EQ(image_width(9), 0);
    }
}

// A JPEG made by libjpeg with the same row on every line.
Bytes encode_jpeg(int width, int height, int components, J_COLOR_SPACE space, int quality,
                  const std::vector<uint8_t>& row) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> line = row;
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {line.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// A JPEG made by libjpeg: a left half of one colour and a right half of another.
Bytes make_jpeg(int width, int height, int components) {
    std::vector<uint8_t> row(size_t(width * components));
    for (int x = 0; x < width; ++x)
        for (int c = 0; c < components; ++c)
            row[size_t(x * components + c)] =
                x < width / 2 ? uint8_t(200 - 60 * c) : uint8_t(40 + 90 * c);
    return encode_jpeg(width, height, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB, 95,
                       row);
}

// A CMYK JPEG as print tools write it: inverted ink values, one colour all over.
Bytes make_cmyk_jpeg(const uint8_t cmyk[4]) {
    std::vector<uint8_t> row(16 * 4);
    for (size_t i = 0; i < row.size(); ++i) row[i] = cmyk[i % 4];
    return encode_jpeg(16, 8, 4, JCS_CMYK, 100, row);
}

TEST(LoadImage, CmykJpegBecomesRgb) {
    // Stored inverted: 255 is no ink. Full black ink (0) gives black whatever the rest says.
    const uint8_t orange[4] = {255, 128, 0, 255}, black[4] = {255, 255, 255, 0};
    const uint32_t expected[2][3] = {{255, 128, 0}, {0, 0, 0}};
    const uint8_t* inks[2] = {orange, black};
    for (int i = 0; i < 2; ++i) {
        Bytes jpeg = make_cmyk_jpeg(inks[i]);
        Picture p;
        ASSERT_TRUE(decode_picture(jpeg.data(), jpeg.size(), p));
        EXPECT_EQ(p.depth, 24);
        uint32_t px = p.pixels[4 * 16 + 8];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(int(channel(px, c)), int(expected[i][c]), 3) << i;
        EXPECT_EQ(channel(px, 3), 255u);
    }
}

TEST(LoadImage, JpegColourAndGrey) {
    for (int components : {3, 1}) {
        SCOPED_TRACE(components);
        Bytes jpeg = make_jpeg(32, 16, components);
        ASSERT_NE(load_image(10, jpeg.data(), jpeg.size()), 0);
        EXPECT_EQ(image_width(10), 32);
        EXPECT_EQ(image_height(10), 16);
        const Picture* p = image_from_handle(image_handle(10));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->depth, 24);
        // Away from the edge between the halves the colours come back within JPEG's loss.
        uint32_t left = p->pixels[8 * 32 + 4], right = p->pixels[8 * 32 + 28];
        for (int c = 0; c < 3; ++c) {
            int k = components == 1 ? 0 : c;
            EXPECT_NEAR(int(channel(left, c)), 200 - 60 * k, 3);
            EXPECT_NEAR(int(channel(right, c)), 40 + 90 * k, 3);
        }
        EXPECT_EQ(channel(left, 3), 255u);
        // A JPEG cut in the middle of its data still gives a picture or 0, never a crash.
        Bytes cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2));
        load_image(11, cut.data(), cut.size());
    }
    free_image(10);
    free_image(11);
}

TEST(LoadImage, PngDepthFollowsAlphaAndFilesRoundTrip) {
    Pixels pixels = test_pattern(7, 5, true);
    ASSERT_TRUE(load_pixels(12, 7, 5, pixels, true));
    const Picture* p = image_from_handle(image_handle(12));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->depth, 32);
    EXPECT_EQ(p->pixels, pixels);
    ASSERT_TRUE(load_pixels(12, 7, 5, pixels, false));
    p = image_from_handle(image_handle(12));
    EXPECT_EQ(p->depth, 24);
    for (size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(p->pixels[i], pixels[i] | 0xFF000000u);

    fs::path dir = fs::temp_directory_path() / fs::path("image_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path file = dir / "round.png";
    ASSERT_TRUE(write_png_file(file.string(), 7, 5, pixels.data()));
    std::ifstream in(file, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Picture back;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.pixels, pixels);
    EXPECT_FALSE(write_png_file((dir / "no" / "such" / "x.png").string(), 7, 5, pixels.data()));
    EXPECT_FALSE(write_png_file((dir / "zero.png").string(), 0, 5, pixels.data()));
    fs::remove_all(dir);
    free_image(12);
}

TEST(LoadImage, ForeignBytesGiveZeroAndEmptyTheNumber) {
    Pixels pixels = test_pattern(4, 4, true);
    Bytes png = encode_png(4, 4, pixels, true);
    const Bytes cases[] = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0},
        Bytes(png.begin(), png.begin() + 20), // PNG cut inside its header
        Bytes(png.begin(), png.end() - 20),   // PNG without its last chunks
        {0xFF, 0xD8, 0xFF, 0xE0, 0, 0},       // JPEG signature, nothing after
        Bytes(300, 0xAB),
    };
    for (const Bytes& b : cases) {
        ASSERT_TRUE(load_pixels(13, 4, 4, pixels, true));
        EXPECT_EQ(load_image(13, b.data(), b.size()), 0);
        EXPECT_EQ(image_width(13), 0); // the earlier picture under the number is gone
        EXPECT_EQ(image_handle(13), 0);
    }
    EXPECT_EQ(load_image(13, nullptr, 10), 0);
}

TEST(CreateImage, Backgrounds) {
    struct Case {
        int depth;
        int64_t background;
        uint32_t pixel;
    };
    const Case cases[] = {
        {32, -1, 0x00000000u},         // transparent black
        {32, 0x00112233, 0xFF112233u}, // a colour is opaque, whatever its alpha byte
        {32, 0x80112233, 0xFF112233u},
        {32, 0xFFFFFFFF, 0xFFFFFFFFu}, // opaque white is not the
                                       // transparent -1
        {32, 0, 0xFF000000u},
        {24, -1, 0xFF000000u},
        {24, 0x00445566, 0xFF445566u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.depth << " " << c.background);
        ASSERT_NE(create_image(14, 3, 2, c.depth, c.background), 0);
        const Picture* p = image_from_handle(image_handle(14));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->depth, c.depth);
        EXPECT_EQ(p->pixels, Pixels(6, c.pixel));
    }
    // Refused creations leave the number empty.
    const int refused[][3] = {{0, 2, 32}, {3, -2, 32}, {3, 2, 16}, {100000, 100000, 32}};
    for (const auto& r : refused) {
        ASSERT_NE(create_image(14, 3, 2, 32, -1), 0);
        EXPECT_EQ(create_image(14, r[0], r[1], r[2], -1), 0);
        EXPECT_EQ(image_width(14), 0);
    }
    EXPECT_EQ(create_image(-2, 3, 2, 32, -1), 0);
    // -1 hands out distinct new numbers.
    int a = create_image(-1, 2, 2, 32, -1), b = create_image(-1, 2, 2, 24, 0);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(image_width(a), 2);
    free_image(a);
    free_image(b);
    // Image number 0 is an ordinary number whose success is still non-zero.
    EXPECT_NE(create_image(0, 1, 1, 32, -1), 0);
    free_image(0);
    EXPECT_EQ(image_width(0), 0);
}

TEST(GrabImage, CopiesRectanglesInsideTheSource) {
    Pixels pixels(20);
    for (uint32_t i = 0; i < 20; ++i) pixels[i] = 0x80000000u | i; // 5 x 4
    ASSERT_TRUE(load_pixels(15, 5, 4, pixels, true));
    ASSERT_NE(grab_image(15, 16, 1, 2, 3, 2), 0);
    const Picture* p = image_from_handle(image_handle(16));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->depth, 32);
    EXPECT_EQ(p->pixels,
              (Pixels{pixels[11], pixels[12], pixels[13], pixels[16], pixels[17], pixels[18]}));
    // The source may be its own target.
    ASSERT_NE(grab_image(16, 16, 1, 1, 2, 1), 0);
    EXPECT_EQ(image_from_handle(image_handle(16))->pixels, (Pixels{pixels[17], pixels[18]}));
    const int outside[][4] = {
        {-1, 0, 2, 2}, {0, 0, 6, 1}, {4, 3, 2, 1}, {0, 0, 0, 1}, {2147483000, 0, 1000, 1}};
    for (const auto& r : outside) {
        EXPECT_EQ(grab_image(15, 16, r[0], r[1], r[2], r[3]), 0);
        EXPECT_EQ(image_width(16), 0);
    }
    EXPECT_EQ(grab_image(99, 16, 0, 0, 1, 1), 0);
    free_image(15);
}

TEST(ImageHandles, StaleHandlesAndVectorTargets) {
    ASSERT_NE(create_image(17, 2, 2, 32, -1), 0);
    intptr_t handle = image_handle(17);
    EXPECT_NE(handle, 0);
    EXPECT_EQ(image_vector_target(17, 1), handle);
    EXPECT_EQ(image_vector_target(17, 2), 0);
    free_image(17);
    EXPECT_EQ(image_from_handle(handle), nullptr);
    EXPECT_EQ(image_handle(17), 0);
    EXPECT_EQ(image_vector_target(17, 1), 0);
    ASSERT_NE(create_image(18, 2, 2, 32, -1), 0);
    release_images();
    EXPECT_EQ(image_width(18), 0);
}

// Pictures whose headers claim 8192 x 8192 pixels (256 MiB decoded), each otherwise well formed
// enough that the decoder gets as far as allocating the pixels.
std::vector<std::pair<const char*, Bytes>> huge_pictures() {
    auto be32 = [](Bytes& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    // PNG: the 1 x 1 picture's IHDR widened, with its checksum made anew.
    Bytes png = encode_png(1, 1, {0xFF0000FFu}, true);
    be32(png, 16, 8192);
    be32(png, 20, 8192);
    be32(png, 29, uint32_t(crc32(0, png.data() + 12, 17)));
    // JPEG: the frame header of a 2 x 2 picture widened; the scan then runs short.
    Bytes jpeg = make_jpeg(2, 2, 3);
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0x20;
            jpeg[i + 6] = jpeg[i + 8] = 0x00;
            break;
        }
    // BMP: run-length data long enough for its size to pass the reader's plausibility check.
    Bytes runs;
    for (int i = 0; i < 32768; ++i) runs.insert(runs.end(), {255, 1});
    runs.insert(runs.end(), {0, 1});
    return {{"PNG", png},
            {"JPEG", jpeg},
            {"BMP", make_bmp(8192, 8192, 8, 1, runs, std::vector<uint32_t>(256, 0x404040))}};
}

// When memory runs out, every creating procedure returns 0 and leaves its number empty, and an
// image being resized stays as it was; nothing aborts the program.
TEST(OutOfMemory, CreatingProceduresReturnZero) {
    if (!memory_limit_possible) GTEST_SKIP() << "AddressSanitizer cannot run under a low limit";
    const auto pictures = huge_pictures();
    // The source of the cut-out is made before the limit: 64 MiB that a copy cannot double.
    ASSERT_NE(create_image(20, 8192, 2048, 32, 0x123456), 0);
    int status = run_with_memory_limit(
        [&] {
            int step = 1;
            auto check = [&](bool ok) { return ok ? 0 : step; };
            auto refilled = [] { return create_image(1, 2, 2, 32, -1) != 0; };
            // Each creation replaces image 1, so a failure must leave the number empty.
            for (int depth : {24, 32}) {
                if (int e = check(refilled() && create_image(1, 8192, 8192, depth, 0) == 0 &&
                                  image_width(1) == 0))
                    return e;
                ++step;
            }
            if (create_image(-1, 8192, 8192, 32, -1) != 0) return step;
            ++step;
            for (const auto& [name, bytes] : pictures) {
                if (int e = check(refilled() && load_image(1, bytes.data(), bytes.size()) == 0 &&
                                  image_width(1) == 0))
                    return e;
                ++step;
            }
            if (int e = check(refilled() && grab_image(20, 1, 0, 0, 8192, 2048) == 0 &&
                              image_width(1) == 0 && image_width(20) == 8192))
                return e;
            ++step;
            for (int mode : {0, 1}) {
                if (int e = check(create_image(2, 3, 3, 32, 0x445566) != 0 &&
                                  resize_image(2, 8192, 8192, mode) == 0 && image_width(2) == 3 &&
                                  pixels_of(2) == Pixels(9, 0xFF445566u)))
                    return e;
                ++step;
            }
            // What fits still works after a refusal.
            if (int e = check(create_image(3, 64, 64, 32, 0) != 0 && load_font(4, "Sans", 20, 16)))
                return e;
            return 0;
        },
        48 << 20);
    EXPECT_EQ(status, 0) << "the first failed step (-1: the child died)";
    free_image(20);
}

} // namespace
