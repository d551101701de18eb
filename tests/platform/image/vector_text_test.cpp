// Fonts and vector text rendered for real with the system's fonts: em sizes, typographic widths,
// the cursor's advance, paragraph wrapping and clipping, and compositing over the image.

#include "platform/image/font_faces.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/image/vector_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr uint32_t Background = 0xFF6CD4C1u; // opaque (193, 212, 108)
constexpr uint32_t TextColour = 0xFF06AB73u; // opaque (115, 171, 6)

const Picture& picture_of(int image) {
    return *image_from_handle(image_handle(image));
}

// Pixels of the image that differ from the background inside [x0, x1) x [y0, y1).
int changed_in(int image, int x0, int y0, int x1, int y1, uint32_t background = Background) {
    const Picture& p = picture_of(image);
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x)
            n += p.pixels[size_t(y) * size_t(p.width) + size_t(x)] != background;
    return n;
}

// The lowest row holding a changed pixel, -1 for none.
int last_ink_row(int image) {
    int last = -1;
    for (int y = 0; y < picture_of(image).height; ++y)
        if (changed_in(image, 0, y, picture_of(image).width, y + 1)) last = y;
    return last;
}

class VectorText : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(load_font(0, "Arial Black", 40, font_bold | font_high_quality), 0);
        ASSERT_NE(load_font(1, "Arial Black", 14, font_high_quality), 0);
    }
    void TearDown() override {
        end_vector_drawing();
        release_fonts();
        release_images();
    }
    // Starts drawing on a new opaque image with the given font and the text colour.
    void start(int image, int w, int h, int font) {
        ASSERT_NE(create_image(image, w, h, 32, Background), 0);
        ASSERT_NE(begin_vector_drawing(image_vector_target(image, 1)), 0);
        set_vector_font(font_handle(font));
        set_vector_colour(TextColour);
    }
};

TEST_F(VectorText, EmSizesAtNinetySixDpi) {
    const int sizes[][2] = {{40, 53}, {20, 27}, {14, 19}, {11, 15}};
    for (const auto& s : sizes) {
        ASSERT_NE(load_font(2, "Arial Black", s[0], font_high_quality), 0);
        EXPECT_EQ(font_pixel_size(2), s[1]) << s[0] << " points";
    }
    // The size reaches the rasterizer: widths scale with the em height.
    ASSERT_NE(create_image(1, 8, 8, 32, -1), 0);
    ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
    const std::string text = "Settings and Credits";
    ASSERT_NE(load_font(2, "Arial Black", 40, font_high_quality), 0);
    set_vector_font(font_handle(2));
    double large = vector_text_width(text);
    ASSERT_NE(load_font(3, "Arial Black", 20, font_high_quality), 0);
    set_vector_font(font_handle(3));
    double small = vector_text_width(text);
    EXPECT_NEAR(large / small, 53.0 / 27.0, 0.03);
    EXPECT_EQ(load_font(4, "Arial Black", 0, 16), 0);
    EXPECT_EQ(font_handle(4), 0);
}

TEST_F(VectorText, WidthsGrowWithEveryCharacterAndCountTrailingBlanks) {
    start(1, 16, 16, 0);
    const std::string text = "Quit game?  ";
    double previous = 0.0;
    for (size_t n = 1; n <= text.size(); ++n) {
        double w = vector_text_width(text.substr(0, n));
        EXPECT_GT(w, previous) << "prefix of " << n;
        previous = w;
    }
    double blank = vector_text_width(" ");
    EXPECT_GT(blank, 1.0);
    EXPECT_NEAR(vector_text_width("OK  ") - vector_text_width("OK"), 2 * blank, 0.01);
    // Typographic advances are not rounded to whole pixels.
    EXPECT_NE(vector_text_width("OK"), std::floor(vector_text_width("OK")));
    EXPECT_EQ(vector_text_width(""), 0.0);
}

// Two calls continue one line: the second starts exactly where the first one's width ends.
TEST_F(VectorText, DrawingAdvancesTheCursorByTheWidth) {
    start(1, 400, 80, 1);
    move_vector_cursor(3.25, 10.5);
    draw_vector_text("Language ");
    draw_vector_text("Music");
    end_vector_drawing();
    start(2, 400, 80, 1);
    move_vector_cursor(3.25, 10.5);
    draw_vector_text("Language ");
    move_vector_cursor(3.25 + vector_text_width("Language "), 10.5);
    draw_vector_text("Music");
    end_vector_drawing();
    EXPECT_GT(changed_in(1, 0, 0, 400, 80), 100);
    EXPECT_EQ(picture_of(1).pixels, picture_of(2).pixels);
    // Empty text draws nothing and leaves the cursor.
    start(3, 100, 40, 1);
    draw_vector_text("");
    EXPECT_EQ(changed_in(3, 0, 0, 100, 40), 0);
}

// A cursor far outside the image, beyond the int range or not a number, draws nothing there and
// touches no pixel.
TEST_F(VectorText, CursorsFarOutsideTheImageDrawNothing) {
    const double huge = 3e9, inf = HUGE_VAL, nan = std::nan("");
    const double cursors[][2] = {{huge, 0},  {-huge, 0},   {0, huge},  {0, -huge},
                                 {1e300, 5}, {-inf, 5},    {5, inf},   {nan, 5},
                                 {5, nan},   {huge, huge}, {-1e18, 10}};
    for (const auto& c : cursors) {
        start(1, 120, 60, 1);
        move_vector_cursor(c[0], c[1]);
        draw_vector_text("SETTINGS");
        move_vector_cursor(c[0], c[1]);
        draw_vector_paragraph("Do you really want to quit?", 100, 50, paragraph_centre);
        end_vector_drawing();
        EXPECT_EQ(changed_in(1, 0, 0, 120, 60), 0) << c[0] << ", " << c[1];
    }
    start(2, 120, 60, 1);
    move_vector_cursor(huge, 7);
    draw_vector_text("OK");
    draw_vector_text("OK");
    end_vector_drawing();
    EXPECT_EQ(changed_in(2, 0, 0, 120, 60), 0);
}

TEST_F(VectorText, TextSitsInItsLayoutBoxAtTheCursor) {
    start(1, 300, 100, 0);
    move_vector_cursor(20, 30);
    draw_vector_text("START");
    double width = vector_text_width("START");
    end_vector_drawing();
    // Nothing left of or above the box's corner, nothing right of its advance (a pixel of
    // anti-aliasing aside), and the line is no taller than about 1.5 em.
    EXPECT_EQ(changed_in(1, 0, 0, 19, 100), 0);
    EXPECT_EQ(changed_in(1, 0, 0, 300, 30), 0);
    EXPECT_EQ(changed_in(1, int(std::ceil(20 + width)) + 1, 0, 300, 100), 0);
    EXPECT_EQ(changed_in(1, 0, 30 + 80, 300, 100), 0);
    // Fully covered pixels take the text colour exactly (source-over of an opaque colour).
    int exact = 0;
    for (uint32_t p : picture_of(1).pixels) exact += p == TextColour;
    EXPECT_GT(exact, 200);
}

TEST_F(VectorText, ParagraphWrapsAndIsClippedToItsBox) {
    const std::string text =
        "Do you really want to start a new game? The current game will be lost.";
    start(1, 400, 300, 1);
    ASSERT_GT(vector_text_width(text), 200.0);
    // A box 150 wide and 30 high at (40, 50): several lines are laid out, only the first fit
    // in the box, and nothing is drawn outside it.
    move_vector_cursor(40, 50);
    draw_vector_paragraph(text, 150, 30, paragraph_centre);
    end_vector_drawing();
    EXPECT_GT(changed_in(1, 40, 50, 190, 80), 50);
    EXPECT_EQ(changed_in(1, 0, 0, 400, 50), 0);
    EXPECT_EQ(changed_in(1, 0, 80, 400, 300), 0);
    EXPECT_EQ(changed_in(1, 0, 0, 40, 300), 0);
    EXPECT_EQ(changed_in(1, 190, 0, 400, 300), 0);

    // The cursor's y grows by the height of all laid-out lines: a paragraph placed after a
    // wrapped one starts below its last line, even when the box clipped that line away.
    start(2, 400, 300, 1);
    move_vector_cursor(0, 0);
    draw_vector_paragraph("OK", 150, 300, 0);
    end_vector_drawing();
    int ok_bottom = last_ink_row(2);
    start(3, 400, 300, 1);
    move_vector_cursor(0, 0);
    draw_vector_paragraph(text, 150, 10, 0); // clipped to its first 10 rows
    draw_vector_paragraph("OK", 150, 300, 0);
    end_vector_drawing();
    // At least three wrapped lines of a 19-pixel em lie above the second paragraph.
    EXPECT_GT(last_ink_row(3), ok_bottom + 3 * 19);
    EXPECT_EQ(changed_in(3, 0, 10, 400, ok_bottom + 2 * 19), 0);
}

TEST_F(VectorText, ParagraphAlignment) {
    struct Case {
        int flags;
        const char* name;
    };
    const Case cases[] = {{0, "left"}, {paragraph_centre, "centre"}, {paragraph_right, "right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(1, 300, 40, 1);
        move_vector_cursor(0, 0);
        draw_vector_paragraph("YES", 300, 40, c.flags);
        end_vector_drawing();
        int left = 300, right = -1;
        for (int x = 0; x < 300; ++x)
            if (changed_in(1, x, 0, x + 1, 40)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        ASSERT_GE(right, left);
        if (c.flags == 0) {
            EXPECT_LT(left, 4);
        } else if (c.flags == paragraph_right) {
            EXPECT_GT(right, 295);
        } else {
            EXPECT_NEAR(left, 299 - right, 3);
        }
    }
}

TEST_F(VectorText, CompositesOverTransparentImages) {
    ASSERT_NE(create_image(1, 200, 60, 32, -1), 0);
    ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
    set_vector_font(font_handle(0));
    set_vector_colour(0x800000FFu); // half-transparent red
    draw_vector_text("NO");
    end_vector_drawing();
    int coloured = 0;
    for (uint32_t p : picture_of(1).pixels) {
        uint32_t a = p >> 24;
        if (a == 0) {
            EXPECT_EQ(p, 0u); // untouched pixels stay transparent black
            continue;
        }
        EXPECT_LE(a, 0x80u);
        EXPECT_EQ(p & 0xFFFFFFu, 0x0000FFu); // straight alpha: the colour stays pure red
        ++coloured;
    }
    EXPECT_GT(coloured, 100);
}

TEST_F(VectorText, MissingArialBlackDrawsWithAHeavyStandIn) {
    if (face_installed("Arial Black")) GTEST_SKIP() << "Arial Black itself is installed";
    ASSERT_TRUE(face_installed("Lato Black")) << "fonts-lato is not installed";
    EXPECT_EQ(installed_face("Arial Black"), "Lato Black");
    EXPECT_EQ(installed_face("arial black"), "Lato Black");
    EXPECT_EQ(installed_face("DejaVu Sans"), "DejaVu Sans");
    EXPECT_EQ(installed_face("No Such Face"), "No Such Face");
    // The game's faces draw exactly what the stand-in draws, and much heavier than the plain
    // sans face fontconfig would otherwise have chosen.
    ASSERT_NE(load_font(2, "Lato Black", 14, font_high_quality), 0);
    ASSERT_NE(load_font(3, "Sans", 14, font_high_quality), 0);
    int ink[3] = {};
    for (int font : {1, 2, 3}) {
        start(font, 200, 40, font);
        draw_vector_text("YES NO OK");
        end_vector_drawing();
        ink[font - 1] = changed_in(font, 0, 0, 200, 40);
    }
    EXPECT_EQ(picture_of(1).pixels, picture_of(2).pixels);
    EXPECT_GT(ink[0], ink[2] * 5 / 4) << "stand-in " << ink[0] << " vs plain " << ink[2];
}

TEST_F(VectorText, DrawingNeedsATargetAndAFont) {
    EXPECT_EQ(begin_vector_drawing(0), 0);
    EXPECT_EQ(begin_vector_drawing(12345), 0);
    ASSERT_NE(create_image(1, 100, 40, 32, Background), 0);
    // Without begin nothing is drawn.
    set_vector_font(font_handle(1));
    draw_vector_text("CANCEL");
    EXPECT_EQ(changed_in(1, 0, 0, 100, 40), 0);
    // A freed image ends the drawing's effect instead of being written after free.
    ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
    free_image(1);
    draw_vector_text("CANCEL");
    draw_vector_paragraph("CANCEL", 50, 50, 0);
    end_vector_drawing();
    // Invalid UTF-8 is drawn with replacement characters rather than refused or overrun.
    start(2, 100, 40, 1);
    draw_vector_text(std::string("A\xff\xfe", 3));
    EXPECT_GT(changed_in(2, 0, 0, 100, 40), 0);
    // Releasing the fonts leaves no current font behind.
    release_fonts();
    EXPECT_EQ(vector_text_width("A"), 0.0);
}

// The first row holding a changed pixel, -1 for none.
int first_ink_row(int image) {
    for (int y = 0; y < picture_of(image).height; ++y)
        if (changed_in(image, 0, y, picture_of(image).width, y + 1)) return y;
    return -1;
}

// The reported ink rows are the rows the drawing covers, give or take the one row that
// anti-aliasing may add or leave faint at either end of the glyphs' boxes, for lines and for
// paragraphs, including marks above capitals that reach past the top of the layout box. A
// paragraph is clipped to its box, so the part above the cursor does not show.
TEST_F(VectorText, InkRowsMatchTheDrawnPixels) {
    const struct {
        const char* text;
        double width; // 0: one line
    } cases[] = {
        {"START", 0},
        {"\xC3\x9AJ J\xC3\x81T\xC3\x89K", 0},
        {"gjpq", 0},
        {"K\xC3\x89SZ\xC3\x8DT\xC5\x90K", 0},
        {"\xC3\x89tes-vous s\xC3\xBBr de vouloir quitter le jeu maintenant ?", 300},
    };
    constexpr int cursor_y = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        start(1, 700, 600, 0);
        double top = -1000, bottom = -1000;
        ASSERT_NE(vector_text_ink(c.text, c.width, top, bottom), 0);
        move_vector_cursor(10, cursor_y);
        if (c.width > 0)
            draw_vector_paragraph(c.text, c.width, 500, paragraph_centre);
        else
            draw_vector_text(c.text);
        end_vector_drawing();
        int first = int(std::floor(cursor_y + top)), last = int(std::ceil(cursor_y + bottom)) - 1;
        if (c.width > 0) {
            EXPECT_LT(first, cursor_y) << "the accent of the first line reaches above the box";
            first = cursor_y;
        }
        EXPECT_NEAR(first_ink_row(1), first, 1);
        EXPECT_NEAR(last_ink_row(1), last, 1);
    }
    // An accented capital reaches higher than the plain one; a line with descenders lower.
    double plain_top = 0, accent_top = 0, plain_bottom = 0, low_bottom = 0, unused = 0;
    set_vector_font(font_handle(0));
    ASSERT_NE(vector_text_ink("E", 0, plain_top, plain_bottom), 0);
    ASSERT_NE(vector_text_ink("\xC3\x89", 0, accent_top, unused), 0);
    ASSERT_NE(vector_text_ink("Eg", 0, unused, low_bottom), 0);
    EXPECT_LT(accent_top, plain_top - 5);
    EXPECT_GT(low_bottom, plain_bottom + 5);
}

TEST_F(VectorText, InkOfNothingIsReportedAsNone) {
    double top = 7, bottom = 9;
    EXPECT_EQ(vector_text_ink("A", 0, top, bottom), 0) << "no current font";
    set_vector_font(font_handle(1));
    for (const char* text : {"", "   "}) EXPECT_EQ(vector_text_ink(text, 0, top, bottom), 0);
    EXPECT_EQ(vector_text_ink("   ", 100, top, bottom), 0);
    EXPECT_EQ(top, 7);
    EXPECT_EQ(bottom, 9);
}

} // namespace
