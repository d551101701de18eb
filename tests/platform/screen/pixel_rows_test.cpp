// The compositor's row loops against plain arithmetic written out here: blending is within one
// step of the exact mix for every alpha and intensity whatever the row length (the wide loops
// and the tail), and scaling a part of a picture gives exactly that part of the whole.
#include "platform/screen/pixel_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

uint32_t expected_blend(uint32_t dst, uint32_t src, int intensity) {
    double a = (src >> 24) / 255.0 * intensity / 255.0;
    // The weight itself is rounded to a whole step before mixing, as a renderer's alpha is.
    int weight = static_cast<int>(std::lround(a * 255.0));
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        int s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround((s * weight + d * (255 - weight)) / 255.0))
               << shift;
    }
    return weight == 0 ? dst : out;
}

// Within one step of the exact mix per channel; exact where the source is opaque at full
// intensity (an opaque draw) or fully transparent (nothing drawn).
void expect_blended(uint32_t got, uint32_t dst, uint32_t src, int intensity, const char* where) {
    uint32_t want = expected_blend(dst, src, intensity);
    uint32_t alpha = src >> 24;
    if (alpha == 0 || (alpha == 255 && intensity == 255)) {
        EXPECT_EQ(got, want) << where;
        return;
    }
    EXPECT_EQ(got >> 24, 0xFFu) << where;
    for (int shift = 0; shift < 24; shift += 8)
        EXPECT_LE(std::abs(static_cast<int>((got >> shift) & 0xFF) -
                           static_cast<int>((want >> shift) & 0xFF)),
                  1)
            << where << ", got " << std::hex << got << ", want " << want;
}

TEST(PixelRows, BlendMixesByAlphaTimesIntensityForEveryLength) {
    std::mt19937 random(7);
    for (int length : {1, 3, 4, 7, 8, 9, 16, 31, 33}) {
        for (int intensity : {1, 64, 127, 128, 200, 254, 255}) {
            std::vector<uint32_t> src(length), dst(length);
            for (int i = 0; i < length; ++i) {
                src[i] = random();
                dst[i] = random() | 0xFF000000u;
            }
            // Whole quads and octets of transparent and opaque pixels take the short cuts.
            if (length >= 16) {
                for (int i = 0; i < 8; ++i) src[i] &= 0x00FFFFFFu;
                for (int i = 8; i < 16; ++i) src[i] |= 0xFF000000u;
            }
            // Every alpha from 0 to 255 occurs somewhere.
            for (int i = 16; i < length; ++i)
                src[i] = (src[i] & 0xFFFFFFu) | ((i * 37u % 256) << 24);
            std::vector<uint32_t> out = dst;
            blend_row(out.data(), src.data(), length, intensity);
            // Blending over a separate picture gives the same words, whatever dst held.
            std::vector<uint32_t> over(length, 0x5A5A5A5Au);
            blend_row_over(over.data(), dst.data(), src.data(), length, intensity);
            EXPECT_EQ(over, out) << "over a separate picture, length " << length;
            // A source in the other word order, swapped on the way, mixes the same.
            std::vector<uint32_t> swapped_src(length), swapped_out = dst;
            swap_red_blue_row(swapped_src.data(), src.data(), length);
            blend_row_over(swapped_out.data(), dst.data(), swapped_src.data(), length, intensity,
                           true);
            EXPECT_EQ(swapped_out, out) << "swapped source, length " << length;
            for (int i = 0; i < length; ++i) {
                std::string where = "length " + std::to_string(length) + ", intensity " +
                                    std::to_string(intensity) + ", pixel " + std::to_string(i);
                expect_blended(out[i], dst[i], src[i], intensity, where.c_str());
            }
        }
    }
}

TEST(PixelRows, RedBlueSwapAtEveryAlignmentAndLength) {
    std::vector<uint32_t> src(80), out(90, 0);
    for (size_t i = 0; i < src.size(); ++i) src[i] = 0x01020304u * static_cast<uint32_t>(i + 1);
    for (int offset : {0, 1, 3, 7}) {
        for (int length : {0, 5, 8, 37, 73}) {
            std::fill(out.begin(), out.end(), 0xDEADBEEFu);
            swap_red_blue_row(out.data() + offset, src.data(), length);
            for (int i = 0; i < 90; ++i) {
                uint32_t want = 0xDEADBEEFu;
                if (i >= offset && i < offset + length) {
                    uint32_t p = src[i - offset];
                    want = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
                }
                ASSERT_EQ(out[i], want) << "offset " << offset << ", length " << length;
            }
        }
    }
}

TEST(PixelRows, OpaqueCopyAndRedBlueSwap) {
    const std::vector<uint32_t> src = {0x00112233u, 0x80445566u, 0xFF778899u, 0x12ABCDEFu, 0x1u};
    std::vector<uint32_t> out(src.size());
    copy_row_opaque(out.data(), src.data(), static_cast<int>(src.size()));
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFABCDEFu,
                                          0xFF000001u}));
    swap_red_blue_row(out.data(), src.data(), static_cast<int>(src.size()));
    EXPECT_EQ(out, (std::vector<uint32_t>{0x00332211u, 0x80665544u, 0xFF998877u, 0x12EFCDABu,
                                          0x00010000u}));
    copy_row_opaque(out.data(), src.data(), static_cast<int>(src.size()), true);
    EXPECT_EQ(out, (std::vector<uint32_t>{0xFF332211u, 0xFF665544u, 0xFF998877u, 0xFFEFCDABu,
                                          0xFF010000u}));
}

// A 5 x 3 picture inside a 7-wide row layout, so that the clip and the stride both matter.
std::vector<uint32_t> test_picture() {
    std::vector<uint32_t> picture(7 * 4);
    for (int i = 0; i < 28; ++i) picture[i] = 0xFF000000u | (i * 9) | ((255 - i * 9) << 8);
    return picture;
}

TEST(PixelRows, ScalingAPartGivesThatPartOfTheWhole) {
    std::vector<uint32_t> picture = test_picture();
    const SDL_Rect clip{1, 1, 5, 3};
    for (bool bilinear : {false, true}) {
        for (auto [w, h] : {std::pair{13, 7}, std::pair{3, 2}, std::pair{40, 1}}) {
            std::vector<uint32_t> whole(w * h);
            scale_picture(picture.data(), 7, clip, w, h, bilinear, SDL_Rect{0, 0, w, h},
                          whole.data(), w);
            const SDL_Rect part{w / 3, h / 2, w - w / 3, h - h / 2};
            std::vector<uint32_t> piece(part.w * part.h);
            scale_picture(picture.data(), 7, clip, w, h, bilinear, part, piece.data(), part.w);
            for (int y = 0; y < part.h; ++y)
                for (int x = 0; x < part.w; ++x)
                    ASSERT_EQ(piece[y * part.w + x], whole[(part.y + y) * w + part.x + x])
                        << (bilinear ? "bilinear " : "point ") << w << "x" << h;
        }
    }
}

TEST(PixelRows, PointSamplingTakesTheTexelUnderEachPixelCentre) {
    const std::vector<uint32_t> row = {10, 20, 30};
    std::vector<uint32_t> out(7);
    scale_picture(row.data(), 3, SDL_Rect{0, 0, 3, 1}, 7, 1, false, SDL_Rect{0, 0, 7, 1},
                  out.data(), 7);
    // Centres at (x + 0.5) x 3 / 7: 0.21, 0.64, 1.07, 1.5, 1.93, 2.36, 2.79.
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 10, 20, 20, 20, 30, 30}));
}

TEST(PixelRows, BilinearIgnoresTheColourOfTransparentTexels) {
    // A red opaque texel beside a transparent black one (a keyed edge): the mixed pixels fade
    // out but stay red instead of darkening.
    const std::vector<uint32_t> row = {0xFF0000FFu, 0x00000000u};
    std::vector<uint32_t> out(4);
    scale_picture(row.data(), 2, SDL_Rect{0, 0, 2, 1}, 4, 1, true, SDL_Rect{0, 0, 4, 1}, out.data(),
                  4);
    int previous_alpha = 256;
    for (uint32_t p : out) {
        if ((p >> 24) != 0) {
            EXPECT_EQ(p & 0xFFFFFFu, 0x0000FFu);
        }
        EXPECT_LE(static_cast<int>(p >> 24), previous_alpha);
        previous_alpha = static_cast<int>(p >> 24);
    }
    EXPECT_EQ(out[0], 0xFF0000FFu);
    EXPECT_EQ(out[3] >> 24, 0u);
}

} // namespace
