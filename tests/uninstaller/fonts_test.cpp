// The uninstaller's fonts on a real X server: "Arial" must come out as its metric match Liberation
// Sans in all five sizes and weights, and setting up FLTK must leave no preferences behind.
// GoogleTest comes before the X11 headers, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "tests/uninstaller/test_files.hpp"
#include "uninstaller/look.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>
#include <X11/Xft/Xft.h>

#include <cstdlib>

// FLTK's current Xft font, exported by the library but declared only for its own sources.
extern void* fl_xftfont;

namespace {

TEST(UninstallerFonts, ArialIsLiberationSansAndNoPreferencesAreWritten) {
    TempFolder temp;
    setenv("HOME", temp.path.c_str(), 1);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    fl_open_display();
    set_up_look();
    struct Case {
        const char* name;
        Fl_Font font;
        int points;
        int weight;
    };
    const Case cases[] = {
        {"F0", arial_bold_font, 16, FC_WEIGHT_BOLD}, {"F1", arial_bold_font, 12, FC_WEIGHT_BOLD},
        {"F2", arial_bold_font, 10, FC_WEIGHT_BOLD}, {"F3", arial_font, 10, FC_WEIGHT_REGULAR},
        {"F4", arial_font, 12, FC_WEIGHT_REGULAR},
    };
    for (const Case& c : cases) {
        fl_font(c.font, point_size(c.points));
        auto* font = static_cast<XftFont*>(fl_xftfont);
        ASSERT_NE(font, nullptr) << c.name;
        FcChar8* family = nullptr;
        ASSERT_EQ(FcPatternGetString(font->pattern, FC_FAMILY, 0, &family), FcResultMatch);
        EXPECT_STREQ(reinterpret_cast<const char*>(family), "Liberation Sans") << c.name;
        int weight = -1;
        FcPatternGetInteger(font->pattern, FC_WEIGHT, 0, &weight);
        EXPECT_EQ(weight, c.weight) << c.name;
        double pixels = 0;
        FcPatternGetDouble(font->pattern, FC_PIXEL_SIZE, 0, &pixels);
        EXPECT_EQ(static_cast<int>(pixels), point_size(c.points)) << c.name;
    }
    // A button asks FLTK's options when it takes the focus; no preferences file may follow.
    Fl_Window window(100, 60);
    Fl_Button button(10, 10, 80, 25, "OK");
    window.end();
    window.show();
    button.take_focus();
    Fl::check();
    EXPECT_TRUE(Fl::option(Fl::OPTION_VISIBLE_FOCUS));
    window.hide();
    Fl::check();
    EXPECT_FALSE(exists_here(temp / ".fltk"));
}

} // namespace
