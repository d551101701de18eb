// The deck tool's pieces in-process: EXIF orientation read from real JPEG files and applied,
// the name order of a folder, the scale JPEG photos are decoded at, colour information that
// cannot be used, fitting a noisy face into the card buffer, and telling faces apart at playing
// size.
#include "tests/tools/deck/deck_fixtures.h"
#include "tools/deck/deck_faces.h"
#include "tools/deck/exif_orientation.h"
#include "tools/deck/photo_decode.h"
#include "tools/deck/picture_folder.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 3 × 2 picture whose pixels are numbered 1 to 6 row by row.
Picture numbered() {
    Picture p;
    p.width = 3;
    p.height = 2;
    p.pixels = {1, 2, 3, 4, 5, 6};
    return p;
}

TEST(ExifOrientation, EachOrientationShowsThePictureUpright) {
    // Rows of the upright picture for each stored orientation of the numbered 3 × 2 picture.
    const struct {
        int orientation, width, height;
        std::vector<uint32_t> pixels;
    } cases[] = {
        {1, 3, 2, {1, 2, 3, 4, 5, 6}}, {2, 3, 2, {3, 2, 1, 6, 5, 4}}, {3, 3, 2, {6, 5, 4, 3, 2, 1}},
        {4, 3, 2, {4, 5, 6, 1, 2, 3}}, {5, 2, 3, {1, 4, 2, 5, 3, 6}}, {6, 2, 3, {4, 1, 5, 2, 6, 3}},
        {7, 2, 3, {6, 3, 5, 2, 4, 1}}, {8, 2, 3, {3, 6, 2, 5, 1, 4}}, {9, 3, 2, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const Picture upright = apply_orientation(numbered(), c.orientation);
        EXPECT_EQ(upright.width, c.width);
        EXPECT_EQ(upright.height, c.height);
        EXPECT_EQ(upright.pixels, c.pixels);
    }
}

TEST(ExifOrientation, ReadFromJpegFilesAndDamagedBlocks) {
    const fs::path dir = fs::temp_directory_path() /
                         ("quillora-deck-units-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const Painter grey = [](int, int) { return Rgba{90, 90, 90, 255}; };
    for (int orientation = 0; orientation <= 8; ++orientation) {
        fs::path file = dir / "o";
        file += std::to_string(orientation);
        file += ".jpg";
        ASSERT_TRUE(write_jpeg(file.string(), 16, 8, grey, orientation));
        const std::vector<uint8_t> bytes = file_bytes(file);
        EXPECT_EQ(jpeg_orientation(bytes.data(), bytes.size()), std::max(1, orientation));
    }
    // Every cut of a tagged file reads nothing past its end (the sanitizers watch) and finds
    // the tag only when the whole EXIF segment is there.
    const std::vector<uint8_t> tagged = file_bytes(dir / "o6.jpg");
    const size_t exif =
        size_t(std::search(tagged.begin(), tagged.end(), std::begin("Exif"), std::end("Exif") - 1) -
               tagged.begin());
    const size_t segment_end = exif - 2 + (size_t(tagged[exif - 2]) << 8 | tagged[exif - 1]);
    for (size_t size = 0; size < segment_end + 8; ++size) {
        const std::vector<uint8_t> cut(tagged.begin(), tagged.begin() + long(size));
        EXPECT_EQ(jpeg_orientation(cut.data(), cut.size()), size < segment_end ? 1 : 6) << size;
    }
    // The entry's type must be SHORT and its count 1; the directory may not point outside.
    std::vector<uint8_t> wrong_type = tagged, far_directory = tagged;
    wrong_type[exif + 6 + 8 + 2 + 3] = 4;
    far_directory[exif + 6 + 7] = 200;
    EXPECT_EQ(jpeg_orientation(wrong_type.data(), wrong_type.size()), 1);
    EXPECT_EQ(jpeg_orientation(far_directory.data(), far_directory.size()), 1);
    fs::remove_all(dir);
}

TEST(PictureFolder, NamesInNameOrderWithNumbersByValue) {
    std::vector<std::string> names = {"img10.png", "img2.png", "b.png",    "img02.png", "a 1.jpg",
                                      "img1.png",  "A.png",    "a 10.jpg", "a 9.jpg"};
    std::sort(names.begin(), names.end(), name_before);
    EXPECT_EQ(names, (std::vector<std::string>{"A.png", "a 1.jpg", "a 9.jpg", "a 10.jpg", "b.png",
                                               "img1.png", "img02.png", "img2.png", "img10.png"}));
}

// A JPEG is decoded at the fewest eighths that keep the side the card is cut from (the shorter
// one when cropping, the longer when padding) at least the window's side: never softer than the
// card needs, never larger than it needs.
TEST(PhotoDecode, JpegIsDecodedAtTheSmallestScaleThatKeepsTheSide) {
    struct Case {
        int width, height;
        bool by_shorter;
        int decoded_width, decoded_height;
    };
    const Case cases[] = {
        {4000, 3000, true, 500, 375}, // an eighth keeps 375 of the needed 230
        {2000, 300, true, 1750, 263}, // the short side needs seven eighths
        {2000, 300, false, 250, 38},  // padded, the long side decides
        {200, 100, true, 200, 100},   // smaller than the card: whole
    };
    std::random_device device;
    const fs::path file = fs::temp_directory_path() /
                          ("quillora-photo-decode-test-" + std::to_string(device()) + ".jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ASSERT_TRUE(write_jpeg(file.string(), c.width, c.height, [](int, int) {
            return Rgba{200, 100, 50, 255};
        }));
        const std::vector<uint8_t> bytes = file_bytes(file);
        DecodedPhoto photo;
        std::string error;
        ASSERT_TRUE(decode_photo(bytes.data(), bytes.size(), 230, c.by_shorter, photo, error))
            << error;
        EXPECT_EQ(photo.picture.width, c.decoded_width);
        EXPECT_EQ(photo.picture.height, c.decoded_height);
        EXPECT_EQ(photo.full_width, c.width);
        EXPECT_EQ(photo.full_height, c.height);
        const uint32_t centre =
            photo.picture.pixels[size_t(photo.picture.height / 2) * photo.picture.width +
                                 size_t(photo.picture.width / 2)];
        EXPECT_NEAR(int(centre & 0xFF), 200, 3);
        EXPECT_NEAR(int(centre >> 16 & 0xFF), 50, 3);
    }
    fs::remove(file);
}

// Colour information that cannot be used leaves the colours as stored and says why; a profile
// that can is named.
TEST(PhotoDecode, ColourProfilesThatCannotBeUsedAreNamed) {
    std::random_device device;
    const fs::path folder =
        fs::temp_directory_path() / ("quillora-photo-colour-test-" + std::to_string(device()));
    fs::create_directories(folder);
    ASSERT_TRUE(write_png((folder / "plain.png").string(), 8, 8, PngKind::Rgb, [](int, int) {
        return Rgba{200, 100, 50, 255};
    }));
    ASSERT_TRUE(write_display_p3_profile((folder / "p3.icc").string()));
    // An iCCP chunk: keyword, its zero, method 0, the zlib stream of the profile.
    auto iccp = [](const std::vector<uint8_t>& profile) {
        uLongf size = compressBound(uLong(profile.size()));
        std::vector<uint8_t> data = {'I', 'C', 'C', 0, 0};
        std::vector<uint8_t> packed(size);
        compress(packed.data(), &size, profile.data(), uLong(profile.size()));
        data.insert(data.end(), packed.begin(), packed.begin() + long(size));
        return data;
    };
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsUInt32Number lab_size = 0;
    cmsSaveProfileToMem(lab, nullptr, &lab_size);
    std::vector<uint8_t> lab_profile(lab_size);
    cmsSaveProfileToMem(lab, lab_profile.data(), &lab_size);
    cmsCloseProfile(lab);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
        std::string from, note;
        bool converted;
    };
    const std::vector<Case> cases = {
        {"no colour chunk", {}, "", "", false},
        {"a Display P3 profile",
         {{"iCCP", iccp(file_bytes(folder / "p3.icc"))}},
         "Display P3",
         "",
         true},
        {"a damaged profile stream",
         {{"iCCP", {'I', 'C', 'C', 0, 0, 0x78, 0x9c, 1, 2, 3}}},
         "",
         "its colour profile cannot be read; its colours are taken as sRGB",
         false},
        {"a profile that is no profile",
         {{"iCCP", iccp({1, 2, 3, 4})}},
         "",
         "its colour profile cannot be read; its colours are taken as sRGB",
         false},
        {"a Lab profile for RGB colours",
         {{"iCCP", iccp(lab_profile)}},
         "",
         "its colour profile does not fit its colours; its colours are taken as sRGB",
         false},
        {"a gamma of zero", {{"gAMA", {0, 0, 0, 0}}}, "", "", false},
    };
    const std::vector<uint8_t> plain = file_bytes(folder / "plain.png");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = with_png_chunks(plain, c.chunks);
        DecodedPhoto photo;
        std::string error;
        ASSERT_TRUE(decode_photo(bytes.data(), bytes.size(), 8, true, photo, error)) << error;
        EXPECT_EQ(photo.colours.from, c.from);
        EXPECT_EQ(photo.colours.note, c.note);
        ASSERT_EQ(photo.picture.pixels.size(), 64u);
        const uint32_t stored = 200u | 100u << 8 | 50u << 16 | 0xFF000000u;
        EXPECT_EQ(photo.picture.pixels[0] != stored, c.converted)
            << std::hex << photo.picture.pixels[0];
    }
    fs::remove_all(folder);
}

TEST(DeckFaces, NoiseIsFittedIntoTheCardBuffer) {
    // Pure noise does not compress: the face keeps fewer bits per colour to fit, and says so.
    Artwork face{FaceSize, FaceSize, {}};
    std::mt19937 random(1);
    for (int i = 0; i < FaceSize * FaceSize; ++i)
        face.rgba.insert(face.rgba.end(),
                         {uint8_t(random()), uint8_t(random()), uint8_t(random()), 255});
    int dropped = -1;
    std::string error;
    const std::vector<uint8_t> png = encode_face(face, CardBufferSize, dropped, error);
    ASSERT_FALSE(png.empty()) << error;
    EXPECT_LE(png.size(), CardBufferSize);
    EXPECT_GE(dropped, 1);
    Picture decoded;
    ASSERT_TRUE(decode_picture(png.data(), png.size(), decoded));
    EXPECT_EQ(decoded.width, FaceSize);
    // A calm picture is kept whole.
    Picture calm;
    calm.width = calm.height = 300;
    calm.pixels.assign(300 * 300, 0xFF3060A0u);
    EXPECT_FALSE(encode_face(make_deck_face(calm, Fit::Crop, stock_palette()), CardBufferSize,
                             dropped, error)
                     .empty());
    EXPECT_EQ(dropped, 0);
    // A limit nothing can meet is refused with a reason.
    EXPECT_TRUE(encode_face(face, 1000, dropped, error).empty());
    EXPECT_NE(error.find("does not fit the game's 1000-byte buffer"), std::string::npos) << error;
}

TEST(DeckFaces, LookAlikeOnlyWhenNoPartDiffers) {
    const Palette palette = stock_palette();
    Picture plain;
    plain.width = plain.height = 400;
    plain.pixels.assign(400 * 400, 0xFFE0E0E0u);
    // The same picture with a faint grain still looks the same; a small dark word in one corner
    // (a class's word cards differ by no more) makes it another card.
    Picture grainy = plain, marked = plain;
    std::mt19937 random(7);
    for (uint32_t& p : grainy.pixels) p -= (random() % 3) * 0x010101u;
    for (int y = 40; y < 80; ++y)
        for (int x = 40; x < 100; ++x) marked.pixels[size_t(y) * 400 + x] = 0xFF202020u;
    auto small = [&palette](const Picture& p) {
        return at_playing_size(make_deck_face(p, Fit::Crop, palette));
    };
    EXPECT_TRUE(look_alike(small(plain), small(grainy)));
    EXPECT_FALSE(look_alike(small(plain), small(marked)));
}

} // namespace
