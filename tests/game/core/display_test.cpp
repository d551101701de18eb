// The windowed resolutions: the list offered by the settings screen, the reading of a
// resolution text and the position of a resolution in the list.
#include "game/content/display.h"

#include <gtest/gtest.h>

namespace {

using Modes = std::vector<std::pair<int, int>>;
using Texts = std::vector<std::string>;

// With no current resolution, sizes repeated at several refresh rates collapse to one, widths
// under 1024 are left out, and sorting is by text, so "1280x1024" precedes "1280x720" because '1'
// sorts before '7'.
TEST(ResolutionList, DropsNarrowModesAndDuplicatesAndSortsAsText) {
    struct Case {
        const char* name;
        Modes modes;
        Texts want;
    };
    const Case cases[] = {
        {"two refresh rates of one size", {{1280, 720}, {1280, 720}}, {"1280x720"}},
        {"text order, not numeric",
         {{1280, 720}, {1024, 768}, {1280, 1024}, {1920, 1080}},
         {"1024x768", "1280x1024", "1280x720", "1920x1080"}},
        {"widths up to 1023 left out", {{800, 600}, {1023, 768}, {1024, 600}}, {"1024x600"}},
        {"no modes", {}, {}},
        {"only narrow modes", {{640, 480}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolution_texts(c.modes, ""), c.want);
    }
}

TEST(ResolutionList, AlwaysHoldsTheCurrentResolutionInItsPlace) {
    struct Case {
        const char* name;
        Modes modes;
        std::string current;
        Texts want;
    };
    const Modes desktop = {{1920, 1080}, {1024, 768}, {1600, 900}};
    // A current resolution with a readable positive width and height is added as written, blanks
    // included, and sorted as text, so "800x600" lands after "1920x1080". Text with no height, or
    // with a negative height, is not added.
    const Case cases[] = {
        {"missing from the modes",
         desktop,
         "1280x720",
         {"1024x768", "1280x720", "1600x900", "1920x1080"}},
        {"already offered", desktop, "1600x900", {"1024x768", "1600x900", "1920x1080"}},
        {"narrower than the listed modes",
         desktop,
         "800x600",
         {"1024x768", "1600x900", "1920x1080", "800x600"}},
        {"no modes at all", {}, "1280x720", {"1280x720"}},
        {"written with blanks", {{1024, 768}}, "1280 x 720", {"1024x768", "1280 x 720"}},
        {"no size in it", desktop, "abc", {"1024x768", "1600x900", "1920x1080"}},
        {"no height", desktop, "1280", {"1024x768", "1600x900", "1920x1080"}},
        {"negative height", desktop, "640x-480", {"1024x768", "1600x900", "1920x1080"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolution_texts(c.modes, c.current), c.want);
    }
}

TEST(ResolutionText, ReadsWidthAndHeight) {
    struct Case {
        const char* text;
        int width;
        int height;
    };
    // Blanks before each number are skipped, and reading a number stops at its first non-digit, as
    // "12a80" gives 12, yet the height after the x is still read. A missing part gives 0, a sign
    // is accepted, and a width too large for an int is capped at 2147483647.
    const Case cases[] = {
        {"1280x720", 1280, 720},
        {"800x600", 800, 600},
        {" 1024x\t768", 1024, 768},
        {"1280x720x5", 1280, 720},
        {"1280", 1280, 0},
        {"x720", 0, 720},
        {"abc", 0, 0},
        {"", 0, 0},
        {"+640x-480", 640, -480},
        {"99999999999x1", 2147483647, 1},
        {"1280 x 720", 1280, 720},
        {"12a80x7b20", 12, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_resolution(c.text), std::make_pair(c.width, c.height));
    }
}

TEST(ResolutionPosition, FindsTheFirstExactEntryOrGivesZero) {
    // The duplicate shows that the first match is returned: 2, not 3.
    resolution_list = {"1024x768", "1280x1024", "1280x720", "1280x720"};
    EXPECT_EQ(resolution_position("1280x720"), 2);
    EXPECT_EQ(resolution_position("1024x768"), 0);
    // A size that is not listed gives 0, the same as the first entry, and the comparison is
    // case-sensitive.
    EXPECT_EQ(resolution_position("800x600"), 0);
    EXPECT_EQ(resolution_position("1280X720"), 0);
    resolution_list.clear();
    EXPECT_EQ(resolution_position("1280x720"), 0);
}

TEST(GameWindowTitle, NamesTheGameAndTheStudio) {
    const std::string title = game_window_title();
    // rfind with a start position of 0 only tests whether the title begins with this text.
    EXPECT_EQ(title.rfind("Quillora 1.0 - Velmora Interactive (", 0), 0u);
    EXPECT_EQ(title.back(), ')');
}

} // namespace
