// The message box without a display: the text on standard error alone, at once. Its picture:
// long texts wrap to at most 600 pixels and the box stays narrow, short texts get a box of
// usual size, lines are centred, the OK button sits centred below the text, a text too tall is
// cut, and the letters beyond ASCII of every language draw the same whatever the locale.
#include "platform/screen/message_picture.h"
#include "platform/screen/screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

// Fontconfig, reached through Pango, keeps caches it never frees; they are not the layer's.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

const std::string french =
    "Une image ou la musique du jeu n\u2019a pas pu \u00eatre charg\u00e9e, car le fichier "
    "QuilloraData.pack est absent ou endommag\u00e9. Veuillez r\u00e9installer Quillora.";
const std::string german =
    "Der Bildschirm konnte im gew\u00e4hlten Anzeigemodus nicht ge\u00f6ffnet werden. Bitte "
    "pr\u00fcfe, ob dein Grafiktreiber funktioniert, und starte Quillora erneut; wenn du die "
    "Datei Quillora.prefs l\u00f6schst, gelten wieder die Standardeinstellungen.";

constexpr uint32_t white = 0xFFFFFFFFu;

// Columns of the text area that hold ink, as [first, last]; {-1, -1} when none.
std::pair<int, int> ink_columns(const MessagePicture& p) {
    int first = -1, last = -1;
    for (int y = p.text.y; y < p.text.y + p.text.h; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.pixels[static_cast<size_t>(y) * p.width + x] != white) {
                first = first < 0 ? x : std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

TEST(MessageBox, ADriverThatShowsNothingGivesStandardErrorOnlyAndReturnsAtOnce) {
    // Before the screen service (SDL's video not started) and after it, on the offscreen
    // driver the tests run with.
    for (bool service : {false, true}) {
        if (service) {
            ASSERT_NE(init_sprites(), 0) << SDL_GetError();
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(message_box("Quillora::Fehler", "Zeile eins\r\nzwei \u00e4"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Quillora::Fehler: Zeile eins  zwei \u00e4\n");
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO) != 0, service);
    }
    release_sprites();
}

TEST(MessagePicture, TextsWrapToTheLineWidthAndCentreInTheBox) {
    const struct {
        const char* label;
        std::string text;
        int min_lines, max_lines;
    } cases[] = {
        {"short", "Error", 1, 1},
        {"French", french, 2, 4},
        {"German", german, 3, 6},
        {"one long word", std::string(300, 'W'), 3, 12},
        {"two paragraphs", "First line\nsecond line", 2, 2},
    };
    for (const auto& c : cases) {
        MessagePicture p;
        ASSERT_TRUE(draw_message_picture(c.text, 600, false, p)) << c.label;
        EXPECT_LE(p.text.w, message_text_width) << c.label;
        EXPECT_LE(p.width, message_text_width + 48) << c.label;
        EXPECT_GE(p.width, 288) << c.label;
        EXPECT_GE(p.lines, c.min_lines) << c.label;
        EXPECT_LE(p.lines, c.max_lines) << c.label;
        EXPECT_EQ(p.unknown_glyphs, 0) << c.label;
        ASSERT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height) << c.label;
        auto [first, last] = ink_columns(p);
        ASSERT_GE(first, 0) << c.label << " draws no text";
        EXPECT_NEAR(first + last, p.width - 1, 3) << c.label << " is not centred";
        EXPECT_GE(first, p.text.x) << c.label;
        EXPECT_LE(last, p.text.x + p.text.w) << c.label;
        EXPECT_NEAR(2 * p.button.x + p.button.w, p.width, 1) << c.label;
        EXPECT_GT(p.button.y, p.text.y + p.text.h) << c.label;
        EXPECT_LE(p.button.y + p.button.h, p.height) << c.label;
    }
}

TEST(MessagePicture, ATextTooTallIsCut) {
    std::string long_text;
    for (int i = 0; i < 200; ++i) long_text += german + "\n";
    MessagePicture p;
    ASSERT_TRUE(draw_message_picture(long_text, 400, false, p));
    EXPECT_LE(p.text.h, 400);
    EXPECT_LT(p.height, 400 + 120);
}

TEST(MessagePicture, LettersBeyondAsciiDrawTheSameInEveryLocale) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const std::string& text : {french, german}) {
        ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
        MessagePicture in_c, in_utf8, pressed;
        ASSERT_TRUE(draw_message_picture(text, 600, false, in_c));
        if (!std::setlocale(LC_ALL, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
        ASSERT_TRUE(draw_message_picture(text, 600, false, in_utf8));
        ASSERT_TRUE(draw_message_picture(text, 600, true, pressed));
        EXPECT_EQ(in_c.unknown_glyphs, 0);
        EXPECT_EQ(in_c.width, in_utf8.width);
        EXPECT_EQ(in_c.height, in_utf8.height);
        EXPECT_TRUE(in_c.pixels == in_utf8.pixels);
        EXPECT_FALSE(pressed.pixels == in_utf8.pixels) << "the pressed button looks the same";
    }
    std::setlocale(LC_ALL, saved.c_str());
}

// With a font configuration that holds no font at all, the box still draws its text with glyphs
// (from the font files of Debian's font packages) rather than missing-glyph boxes. Run in a
// fresh process, since fontconfig reads its configuration once.
TEST(MessagePictureDeathTest, ReadableWithAnEmptyFontConfiguration) {
    if (access("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", R_OK) != 0)
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto draw_without_fonts = [] {
        char folder[] = "/tmp/quillora-nofonts-XXXXXX";
        if (!mkdtemp(folder)) std::exit(3);
        const std::string config = std::string(folder) + "/fonts.conf";
        FILE* file = std::fopen(config.c_str(), "w");
        if (!file) std::exit(3);
        std::fprintf(file,
                     "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>%s</cachedir>"
                     "</fontconfig>\n",
                     folder);
        std::fclose(file);
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        MessagePicture p;
        const bool drawn = draw_message_picture(german, 600, false, p);
        std::filesystem::remove_all(folder);
        std::exit(!drawn ? 4 : p.unknown_glyphs != 0 ? 5 : 0);
    };
    EXPECT_EXIT(draw_without_fonts(), ::testing::ExitedWithCode(0), "");
}

} // namespace
