// The wizard's layout for the four picture placements and the separator-line flags.
#include "uninstaller/window_layout.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindowLayout, PlacementsAndLineFlags) {
    struct Case {
        const char* name;
        int placement;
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
    EXPECT_EQ(layout.page_height, 252);
}

} // namespace
