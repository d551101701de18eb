// The wizard's layout for the four picture placements and the separator-line flags, the window
// size brought onto the screen, and the message boxes' wrapping.
#include "uninstaller/message_wrap.hpp"
#include "uninstaller/window_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace {

// Each case sets a 500 x 360 window with a 120 x 80 picture and checks the page area and the
// separator line. line_y is 320 in every case, so neither the placement nor the flags move the
// line vertically.
TEST(WindowLayout, PlacementsAndLineFlags) {
    // Placement 0 leaves a 5-pixel margin on each side, so left is 5 and page_width is 500 - 2 * 5
    // = 490. Placement 2 moves left to 120 + 5 = 125 and narrows the page to 500 - 125 - 5 = 370.
    // Placement 3 moves top to 80 + 5 = 85 and shortens the page by 80, from 312 to 232.
    struct Case {
        const char* name;
        int placement;
        // no_line set to 1 removes the line whatever full_width_line says. Only a full_width_line
        // of exactly 1 stretches the line to 0..500, and a value of 2 behaves like 0.
        int no_line;
        int full_width_line;
        int left, top, page_width, page_height;
        bool line;
        int line_x, line_width;
    };
    // A 500 x 360 window with a 120 x 80 picture.
    const Case cases[] = {
        {"no picture", 0, 0, 0, 5, 5, 490, 312, true, 5, 490},
        {"no picture, full-width line", 0, 0, 1, 5, 5, 490, 312, true, 0, 500},
        {"tiled background", 1, 0, 1, 210, 5, 285, 312, true, 210, 285},
        {"strip on the left", 2, 0, 0, 125, 5, 370, 312, true, 125, 370},
        {"strip on the left ignores full width", 2, 0, 1, 125, 5, 370, 312, true, 125, 370},
        {"strip at the top", 3, 0, 0, 5, 85, 490, 232, true, 5, 490},
        {"strip at the top, full-width line", 3, 0, 1, 5, 85, 490, 232, true, 0, 500},
        {"no line", 0, 1, 1, 5, 5, 490, 312, false, 0, 500},
        {"full-width flag other than 1", 0, 0, 2, 5, 5, 490, 312, true, 5, 490},
    };
    for (const Case& c : cases) {
        UninstallData data;
        data.window_width = 500;
        data.window_height = 360;
        data.picture_placement = c.placement;
        data.no_line = c.no_line;
        data.full_width_line = c.full_width_line;
        WindowLayout layout = window_layout(data, 120, 80);
        EXPECT_EQ(layout.left, c.left) << c.name;
        EXPECT_EQ(layout.top, c.top) << c.name;
        EXPECT_EQ(layout.page_width, c.page_width) << c.name;
        EXPECT_EQ(layout.page_height, c.page_height) << c.name;
        EXPECT_EQ(layout.line, c.line) << c.name;
        EXPECT_EQ(layout.line_x, c.line_x) << c.name;
        EXPECT_EQ(layout.line_width, c.line_width) << c.name;
        EXPECT_EQ(layout.line_y, 320) << c.name;
    }
}

// A 0 x 0 picture size leaves the margins as if there were no picture: left 5 and width 400 - 10 =
// 390 for the strip on the left, and top 5 for the strip at the top.
TEST(WindowLayout, APictureThatCannotBeShownTakesNoRoom) {
    UninstallData data;
    data.window_width = 400;
    data.window_height = 300;
    data.picture_placement = 2;
    WindowLayout layout = window_layout(data, 0, 0);
    EXPECT_EQ(layout.left, 5);
    EXPECT_EQ(layout.page_width, 390);
    data.picture_placement = 3;
    layout = window_layout(data, 0, 0);
    EXPECT_EQ(layout.top, 5);
    // The page height keeps 48 pixels below it in both tests: 300 - 48 = 252 here, and 360 - 48 =
    // 312 above.
    EXPECT_EQ(layout.page_height, 252);
}

} // namespace

namespace {

// Sides are kept at least 200 and at most the screen size. A screen of 0 leaves 4096 as the cap,
// and 4096 also caps sides on screens larger than that. The INT32_MAX and INT32_MIN cases check
// that extreme sides clamp without overflow.
TEST(WindowLayout, WindowSidesAreBroughtOntoTheScreen) {
    struct Case {
        int side;
        int screen;
        int clamped;
    };
    const Case cases[] = {
        {500, 1024, 500},      {0, 1024, 200},     {-7, 1024, 200},    {199, 0, 200},
        {4097, 0, 4096},       {5000, 1024, 1024}, {2000, 1366, 1366}, {INT32_MAX, 768, 768},
        {INT32_MIN, 768, 200}, {4096, 8000, 4096},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clamp_window_side(c.side, c.screen), c.clamped) << c.side << " on " << c.screen;
    }
}

// Every character counts 7 pixels, as a stand-in for a font that the tests need no display for.
int seven_per_character(std::string_view text) {
    // Bytes of the form 10xxxxxx are UTF-8 continuation bytes and are not counted, so a two-byte
    // character such as ő counts 7, like an ASCII one.
    int characters = 0;
    for (unsigned char c : text) characters += (c & 0xC0) != 0x80;
    return characters * 7;
}

// Widths are in pixels at 7 per character. 49 holds 7 characters, so "aaa bbb" fits; 105 holds 15,
// just enough for "games/Quillora/"; 28 holds 4; and 14 holds two ő characters.
TEST(MessageWrap, LongTextsWrapAndTheBoxGrows) {
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short text stays one line",
         "Do you really want to stop?",
         331,
         {"Do you really want to stop?"}},
        {"line breaks are kept",
         "No datafile present!\n\nThe installation is terminated.",
         331,
         {"No datafile present!", "", "The installation is terminated."}},
        {"words wrap at blanks", "aaa bbb ccc ddd", 49, {"aaa bbb", "ccc ddd"}},
        {"a long path breaks after a slash",
         "in /home/alice/games/Quillora/x",
         105,
         {"in", "/home/alice/", "games/Quillora/", "x"}},
        {"a word without slash breaks between characters",
         "abcdefghij",
         28,
         {"abcd", "efgh", "ij"}},
        {"never inside a UTF-8 character", "őőőőő", 14, {"őő", "őő", "ő"}},
        {"a character wider than the line stays whole", "ab", 3, {"a", "b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = wrap_lines(c.text, c.width, seven_per_character);
        EXPECT_EQ(lines, c.lines) << c.name;
        for (const std::string& line : lines) {
            // A width below 7 still has to take one character per line, so the bound is raised to
            // 7 for such widths.
            EXPECT_LE(seven_per_character(line), std::max(c.width, 7)) << c.name;
        }
    }
    // The styles' heights hold while the text fits the 80 pixels of the text area.
    EXPECT_EQ(box_height_for(120, 0, 700), 120);
    EXPECT_EQ(box_height_for(120, 80, 700), 120);
    // One pixel past the 80-pixel text area adds one pixel to the box.
    EXPECT_EQ(box_height_for(120, 81, 700), 121);
    // The box grows by the overflow: 120 + (200 - 80) = 240.
    EXPECT_EQ(box_height_for(120, 200, 700), 240);
    // Growth stops at the maximum, 700 here.
    EXPECT_EQ(box_height_for(120, 5000, 700), 700);
    // A maximum below the style's height does not shrink the box, so 120 remains.
    EXPECT_EQ(box_height_for(120, 5000, 100), 120);
}

} // namespace
