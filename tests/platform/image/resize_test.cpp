// resize_image checked against a reference resampler written here from the filter's own
// definition (the cubic's polynomial with B = C = 1/3 worked out), in doubles, so a slip in the
// service's tap tables, widening, normalisation, rounding or axis order shows as a mismatch.

#include "picture_fixtures.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

Pixels pixels_of(int image) {
    const Picture* p = image_from_handle(image_handle(image));
    return p ? p->pixels : Pixels{};
}

namespace {

// The cubic with B = C = 1/3: (7x^3 - 12x^2 + 16/3) / 6 inside 1, (-7/3 x^3 + 12x^2 - 20x +
// 32/3) / 6 out to 2.
double cubic(double x) {
    x = std::abs(x);
    if (x < 1) return (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6;
    if (x < 2) return (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6;
    return 0;
}

// n samples resampled to m, each channel rounded to the nearest integer and clamped.
Pixels resample_line(const Pixels& line, int m) {
    int n = int(line.size());
    double scale = double(m) / n;
    double widen = scale < 1 ? scale : 1;
    Pixels out(size_t(m), 0);
    for (int i = 0; i < m; ++i) {
        double centre = (i + 0.5) / scale - 0.5;
        double sum[4] = {0, 0, 0, 0}, total = 0;
        for (int j = 0; j < n; ++j) {
            double d = (j - centre) * widen;
            if (std::abs(d) > 2) continue;
            double w = cubic(d);
            total += w;
            for (int c = 0; c < 4; ++c) sum[c] += w * channel(line[size_t(j)], c);
        }
        for (int c = 0; c < 4; ++c) {
            // A mathematical half rounds up even when the sum lands a hair below it.
            double v = std::floor(sum[c] / total + 0.5 + 1e-7);
            v = v < 0 ? 0 : v > 255 ? 255 : v;
            out[size_t(i)] |= uint32_t(v) << (8 * c);
        }
    }
    return out;
}

// One pass along x (rows) or y (columns); an axis keeping its size is left alone.
Pixels pass(const Pixels& in, int w, int h, int n, bool along_x) {
    if (n == (along_x ? w : h)) return in;
    int ow = along_x ? n : w, oh = along_x ? h : n;
    Pixels out(size_t(ow) * size_t(oh));
    int lines = along_x ? h : w, length = along_x ? w : h;
    for (int l = 0; l < lines; ++l) {
        Pixels line(size_t(length), 0);
        for (int k = 0; k < length; ++k)
            line[size_t(k)] = along_x ? in[size_t(l * w + k)] : in[size_t(k * w + l)];
        Pixels r = resample_line(line, n);
        for (int k = 0; k < n; ++k) {
            size_t at = along_x ? size_t(l * ow + k) : size_t(k * ow + l);
            out[at] = r[size_t(k)];
        }
    }
    return out;
}

Pixels reference(const Pixels& in, int w, int h, int nw, int nh, bool height_first) {
    if (height_first) return pass(pass(in, w, h, nh, false), w, nh, nw, true);
    return pass(pass(in, w, h, nw, true), nw, h, nh, false);
}

bool rule_says_height_first(int w, int h, int nw, int nh) {
    return int64_t(w) * nh < int64_t(h) * nw;
}

struct Case {
    int w, h, nw, nh;
};

class SmoothResize : public ::testing::TestWithParam<Case> {};

TEST_P(SmoothResize, MatchesReferenceFilter) {
    Case c = GetParam();
    Pixels source = test_pattern(c.w, c.h, true);
    ASSERT_TRUE(load_pixels(1, c.w, c.h, source, true));
    ASSERT_NE(resize_image(1, c.nw, c.nh, 0), 0);
    EXPECT_EQ(image_width(1), c.nw);
    EXPECT_EQ(image_height(1), c.nh);
    Pixels expected =
        reference(source, c.w, c.h, c.nw, c.nh, rule_says_height_first(c.w, c.h, c.nw, c.nh));
    EXPECT_EQ(pixels_of(1), expected);
    free_image(1);
}

INSTANTIATE_TEST_SUITE_P(Table, SmoothResize,
                         ::testing::Values(Case{3, 2, 7, 5},  // enlarge both
                                           Case{9, 7, 4, 3},  // shrink both: widened filter
                                           Case{5, 8, 9, 3},  // enlarge one, shrink the other
                                           Case{8, 5, 3, 9},  // the other axis order
                                           Case{6, 4, 3, 4},  // width only
                                           Case{4, 6, 4, 11}, // height only
                                           Case{1, 1, 3, 2},  // a single pixel spreads
                                           Case{16, 1, 3, 1}, // strong shrink, one row
                                           Case{20, 12, 6, 5}));

// The fixture makes the two orders disagree, so matching one of them proves which was used.
TEST(SmoothResizeOrder, SmallerIntermediateFirst) {
    struct OrderCase {
        int w, h, nw, nh;
        bool height_first;
    };
    // Height first gives w x nh pixels in between, width first nw x h; ties go width first.
    const OrderCase cases[] = {{12, 4, 5, 7, false}, {4, 12, 7, 5, true}, {6, 6, 3, 3, false}};
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh);
        ASSERT_EQ(rule_says_height_first(c.w, c.h, c.nw, c.nh), c.height_first);
        Pixels source = test_pattern(c.w, c.h, true);
        Pixels right = reference(source, c.w, c.h, c.nw, c.nh, c.height_first);
        Pixels wrong = reference(source, c.w, c.h, c.nw, c.nh, !c.height_first);
        ASSERT_NE(right, wrong);
        ASSERT_TRUE(load_pixels(2, c.w, c.h, source, true));
        ASSERT_NE(resize_image(2, c.nw, c.nh, 0), 0);
        EXPECT_EQ(pixels_of(2), right);
    }
    free_image(2);
}

// 24-bit pictures: each output pixel is the average of the source area it covers.
TEST(AreaResize, AveragesCoveredArea) {
    // 3 x 1 to 2 x 1: output 0 covers source 0 fully and half of 1; output 1 the rest.
    Pixels source = {0xFF000000u | 30, 0xFF000000u | 90, 0xFF000000u | 210};
    ASSERT_TRUE(load_pixels(3, 3, 1, source, false));
    ASSERT_NE(resize_image(3, 2, 1, 0), 0);
    double a = (30 + 0.5 * 90) / 1.5, b = (0.5 * 90 + 210) / 1.5;
    Pixels expected = {0xFF000000u | uint32_t(std::floor(a + 0.5)),
                       0xFF000000u | uint32_t(std::floor(b + 0.5))};
    EXPECT_EQ(pixels_of(3), expected);

    // 4 x 4 to 2 x 2: each output is the mean of a 2 x 2 block, alpha stays opaque.
    Pixels block = test_pattern(4, 4, false);
    ASSERT_TRUE(load_pixels(3, 4, 4, block, false));
    ASSERT_NE(resize_image(3, 2, 2, 0), 0);
    Pixels got = pixels_of(3);
    ASSERT_EQ(got.size(), 4u);
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 2; ++bx)
            for (int c = 0; c < 4; ++c) {
                double sum = 0;
                for (int y = 0; y < 2; ++y)
                    for (int x = 0; x < 2; ++x)
                        sum += channel(block[size_t((2 * by + y) * 4 + 2 * bx + x)], c);
                EXPECT_EQ(channel(got[size_t(by * 2 + bx)], c), uint32_t(std::floor(sum / 4 + 0.5)))
                    << bx << "," << by << " channel " << c;
            }
    free_image(3);
}

// Along y each output row is the coverage-weighted mean of the source rows it spans; the rows
// shared by neighbouring outputs (enlarging) and the long spans (shrinking) both come out right.
TEST(AreaResize, RowsAreCoverageWeightedMeans) {
    struct Case {
        int from, to;
    };
    const Case cases[] = {{5, 3}, {7, 2}, {2, 5}, {3, 7}, {5, 4}, {9, 9}, {1, 6}, {6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " rows to " << c.to);
        // Two columns, so the horizontal pass runs too; red and green differ per row.
        Pixels source;
        for (int y = 0; y < c.from; ++y) {
            uint32_t red = uint32_t(17 + 29 * y) % 256, green = uint32_t(250 - 23 * y) % 256;
            source.push_back(0xFF000000u | red | green << 8);
            source.push_back(0xFF000000u | red | green << 8);
        }
        ASSERT_TRUE(load_pixels(3, 2, c.from, source, false));
        ASSERT_NE(resize_image(3, 2, c.to, 0), 0);
        Pixels got = pixels_of(3);
        ASSERT_EQ(got.size(), size_t(2 * c.to));
        const double step = double(c.from) / c.to;
        for (int i = 0; i < c.to; ++i) {
            double lo = i * step, hi = (i + 1) * step;
            for (int ch = 0; ch < 2; ++ch) {
                double sum = 0;
                for (int y = 0; y < c.from; ++y) {
                    double cover = std::min(hi, y + 1.0) - std::max(lo, double(y));
                    if (cover > 0) sum += cover * channel(source[size_t(2 * y)], ch);
                }
                const uint32_t want = uint32_t(std::floor(sum / step + 0.5 + 1e-7));
                EXPECT_EQ(channel(got[size_t(2 * i)], ch), want) << "row " << i << " ch " << ch;
                EXPECT_EQ(got[size_t(2 * i + 1)], got[size_t(2 * i)]);
            }
        }
    }
    free_image(3);
}

TEST(NearestResize, CopiesNearestSourcePixel) {
    Pixels source = {1, 2, 3, 4, 5, 6, 7, 8}; // 4 x 2
    for (uint32_t& p : source) p |= 0xFF000000u;
    ASSERT_TRUE(load_pixels(4, 4, 2, source, true));
    ASSERT_NE(resize_image(4, 2, 1, 1), 0);
    EXPECT_EQ(pixels_of(4), (Pixels{source[5], source[7]})); // centres at x 1, 3 and y 1
    ASSERT_TRUE(load_pixels(4, 2, 1, {source[0], source[1]}, true));
    ASSERT_NE(resize_image(4, 4, 2, 1), 0);
    EXPECT_EQ(pixels_of(4), (Pixels{source[0], source[0], source[1], source[1], source[0],
                                    source[0], source[1], source[1]}));
    free_image(4);
}

TEST(ResizeImage, SizesModesAndEmptyNumbers) {
    Pixels source = test_pattern(5, 4, true);
    ASSERT_TRUE(load_pixels(5, 5, 4, source, true));
    // The same size leaves the pixels untouched (no filtering pass).
    EXPECT_NE(resize_image(5, 5, 4, 0), 0);
    EXPECT_EQ(pixels_of(5), source);
    EXPECT_NE(resize_image(5, -65535, -65535, 0), 0);
    EXPECT_EQ(pixels_of(5), source);
    // -65535 keeps one axis while the other changes.
    EXPECT_NE(resize_image(5, 10, -65535, 1), 0);
    EXPECT_EQ(image_width(5), 10);
    EXPECT_EQ(image_height(5), 4);
    // Refused sizes and modes change nothing.
    const int bad[][3] = {{0, 4, 0}, {5, -3, 0}, {5, 4, 2}, {100000, 100000, 0}};
    for (const auto& b : bad) {
        EXPECT_EQ(resize_image(5, b[0], b[1], b[2]), 0);
        EXPECT_EQ(image_width(5), 10);
    }
    EXPECT_EQ(resize_image(77, 3, 3, 0), 0);
    EXPECT_EQ(image_width(77), 0);
    free_image(5);
}

} // namespace
