// Text sprites on a real offscreen 1280 x 720 screen with a 640 x 640 dialog box: the layout
// table, the clipping of single lines to their measured width and its cap, the list sprites with
// their one-row clips, the dark layer, and what a language change rebuilds.
#include "game/content/text_sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "game/content/languages.h"
#include "game/content/sprite_slots.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/image/vector_text.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "temp_folder.h"

namespace {

TEST(RoundedTextWidth, RoundsToNearestPixelAndCapsAtThePicture) {
    const struct {
        double measured;
        int picture;
        int width;
    } cases[] = {
        {187.4, 500, 187},      {187.6, 500, 188},
        {187.5, 500, 188},      {499.6, 500, 500},
        {500.0, 500, 500},      {812.3, 500, 500},
        {312.0, 300, 300},      {0.0, 500, 0},
        {0.4, 300, 0},          {-3.0, 300, 0},
        {std::nan(""), 300, 0}, {std::numeric_limits<double>::infinity(), 300, 300},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rounded_text_width(c.measured, c.picture), c.width) << c.measured;
}

class TextSpritesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(load_fonts()); }

    void SetUp() override {
        ASSERT_TRUE(init_sprites());
        screen_width = 1280;
        screen_height = 720;
        ASSERT_TRUE(open_window(0, 0, 0, 1280, 720, "Quillora test", window_flags_windowed));
        ASSERT_TRUE(open_window_screen(window_handle(0), 0, 0, 1280, 720, 0, 0, 0, flip_vsync));
        ASSERT_TRUE(create_sprite(dialog_box_sprite, 640, 640, sprite_mode_alpha));
        ASSERT_TRUE(create_image(left_arrow_image, 16, 16, 32, 0xFF0000FF));
        ASSERT_TRUE(create_image(right_arrow_image, 16, 16, 32, 0xFFFF0000));

        clear_map(text_map);
        const std::pair<const char*, const char*> texts[] = {
            {"tMenuSTART", "START"},
            {"tMenuCONTINUE", "CONTINUE"},
            {"tMenuSETTINGS", "SETTINGS"},
            {"tMenuCREDITS", "CREDITS"},
            {"tMenuQUIT", "QUIT"},
            {"tMenuOK", "OK"},
            {"tMenuCANCEL", "CANCEL"},
            {"tMenuYES", "YES"},
            {"tMenuNO", "NO"},
            {"tMenuLANGUAGE", "Language"},
            {"tMenuMUSIC", "Music"},
            {"tMenuGAMESCREEN", "Display"},
            {"tMenuSCREENMODE", "Size"},
            {"tMenuFULLSCREEN", "Full screen"},
            {"tMenuWINDOWED", "Window"},
            {"tMenuBORDERLESS", "Borderless"},
            {"tQuestionsQUIT", "Quit now?"},
            {"tQuestionsSTART", "Start again?"},
        };
        for (const auto& [key, value] : texts) map_element(text_map, key) = value;
        clear_languages();
        language_list = {{"English", "en_GB"}, {"Magyar", "hu_HU"}, {"Deutsch", "de_DE"}};
        resolution_list = {"1280x1024", "1280x720", "1920x1080", "2560x1440"};
        current_language = "de_DE";
        current_resolution = "1920x1080";
        current_display_mode = DisplayMode::Windowed;
        for (LayoutEntry& entry : layout_table) entry = {-7, -7, -7, -7};
    }
    void TearDown() override {
        close_screen();
        close_window(0);
        release_sprites();
        free_image(left_arrow_image);
        free_image(right_arrow_image);
    }
};

TEST_F(TextSpritesTest, FillsTheLayoutTableFromTheBoxAndTheMeasuredTexts) {
    build_text_sprites(true);
    // Box left 320, box top 40.
    const LayoutEntry fixed[] = {
        {51, 589, 270, 20}, {53, 889, 270, 20}, {55, 589, 310, 20}, {51, 589, 350, 20},
        {53, 889, 350, 20}, {51, 589, 390, 20}, {53, 889, 390, 20},
    };
    for (int i = 0; i < 7; i++) {
        const LayoutEntry& e = layout_table[LayoutLanguageLeft + i];
        EXPECT_EQ(e.sprite, fixed[i].sprite) << "entry " << 8 + i;
        EXPECT_EQ(e.x, fixed[i].x) << "entry " << 8 + i;
        EXPECT_EQ(e.y, fixed[i].y) << "entry " << 8 + i;
        EXPECT_EQ(e.width, fixed[i].width) << "entry " << 8 + i;
    }

    const struct {
        int entry, sprite, y;
    } menu[] = {{LayoutStart, 37, 190},   {LayoutContinue, 38, 270}, {LayoutSettings, 40, 350},
                {LayoutCredits, 41, 430}, {LayoutQuit, 42, 520},     {LayoutCreditsOk, 45, 580}};
    for (const auto& m : menu) {
        const LayoutEntry& e = layout_table[m.entry];
        int w = sprite_width(m.sprite);
        EXPECT_GT(w, 0) << "entry " << m.entry;
        EXPECT_EQ(e.sprite, m.sprite);
        EXPECT_EQ(e.width, w) << "the sprite is clipped to the measured width";
        EXPECT_EQ(e.x, (1280 - w) / 2);
        EXPECT_EQ(e.y, m.y);
        EXPECT_EQ(sprite_height(m.sprite), m.sprite == 45 ? 40 : 80);
    }

    EXPECT_EQ(sprite_width(quit_question_sprite), 540) << "questions are not clipped";
    int yes = sprite_width(yes_sprite), no = sprite_width(no_sprite), ok = sprite_width(ok_sprite),
        cancel = sprite_width(cancel_sprite);
    EXPECT_EQ((std::vector<int>{layout_table[LayoutYes].x, layout_table[LayoutYes].y,
                                layout_table[LayoutYes].width}),
              (std::vector<int>{390, 340, yes}));
    EXPECT_EQ((std::vector<int>{layout_table[LayoutNo].x, layout_table[LayoutNo].y,
                                layout_table[LayoutNo].width}),
              (std::vector<int>{370 + 540 - no - 20, 340, no}));
    EXPECT_EQ((std::vector<int>{layout_table[LayoutSettingsOk].x, layout_table[LayoutSettingsOk].y,
                                layout_table[LayoutSettingsOk].width}),
              (std::vector<int>{420, 580, ok}));
    EXPECT_EQ((std::vector<int>{layout_table[LayoutCancel].sprite, layout_table[LayoutCancel].x,
                                layout_table[LayoutCancel].y}),
              (std::vector<int>{46, 320 + 640 - cancel - 100, 580}));
    EXPECT_GT(cancel, ok);
}

TEST_F(TextSpritesTest, LongTextIsCutAtThePictureAndEmptyTextHasNoWidth) {
    map_element(text_map, "tMenuQUIT") = "A MENU ENTRY FAR TOO LONG FOR ITS PICTURE";
    map_element(text_map, "tMenuCREDITS") = "";
    build_text_sprites(false);
    EXPECT_EQ(sprite_width(quit_sprite), 500);
    EXPECT_EQ(layout_table[LayoutQuit].width, 500);
    EXPECT_EQ(layout_table[LayoutQuit].x, 390);
    EXPECT_EQ(sprite_width(credits_sprite), 0);
    EXPECT_EQ(layout_table[LayoutCredits].width, 0);
    EXPECT_EQ(layout_table[LayoutCredits].x, 640);
}

TEST_F(TextSpritesTest, ListsShowOneRowOfTheCurrentChoice) {
    build_text_sprites(true);
    const struct { int sprite, rows; } lists[] = {{57, 3}, {58, 4}, {59, 4}, {60, 3}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.sprite);
        EXPECT_EQ(sprite_width(l.sprite), 280);
        EXPECT_EQ(sprite_height(l.sprite), 30);
        // The picture holds exactly one row per entry: the row past the last one is empty.
        clip_list_row(l.sprite, l.rows - 1);
        EXPECT_EQ(sprite_height(l.sprite), 30);
        clip_list_row(l.sprite, l.rows);
        EXPECT_EQ(sprite_height(l.sprite), 0);
    }
    EXPECT_EQ(sprite_width(credits_block_sprite), 530);
    EXPECT_EQ(sprite_height(settings_block_sprite), 320);

    // Without languages the language list is empty and shows nothing.
    language_list.clear();
    build_text_sprites(true);
    EXPECT_EQ(sprite_width(language_list_sprite), 0);
}

TEST_F(TextSpritesTest, DarkLayerIsOpaqueBlackOverTheWholeScreen) {
    build_text_sprites(true);
    ASSERT_EQ(sprite_width(dark_layer_sprite), 1280);
    ASSERT_EQ(sprite_height(dark_layer_sprite), 720);
    TempFolder temp;
    ASSERT_TRUE(save_sprite_png(dark_layer_sprite, temp.path + "dark.png"));
    std::string bytes = read_file(temp.path + "dark.png");
    Picture dark;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), dark));
    for (size_t i : {size_t(0), dark.pixels.size() / 2, dark.pixels.size() - 1})
        EXPECT_EQ(dark.pixels[i], 0xFF000000u);
}

TEST_F(TextSpritesTest, TextPictureShowsTheTextOnTheBackgroundColour) {
    build_text_sprites(false);
    TempFolder temp;
    ASSERT_TRUE(save_sprite_png(start_sprite, temp.path + "start.png"));
    std::string bytes = read_file(temp.path + "start.png");
    Picture start;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), start));
    int background = 0, ink = 0;
    for (uint32_t p : start.pixels) {
        background += (p & 0xFFFFFF) == (text_background & 0xFFFFFF);
        ink += (p & 0xFFFFFF) == (text_normal & 0xFFFFFF);
    }
    EXPECT_GT(background, 0);
    EXPECT_GT(ink, 0) << "the text is drawn in the normal colour";
}

TEST_F(TextSpritesTest, LanguageChangeRebuildsOnlyTheLanguageDependentSprites) {
    build_text_sprites(true);
    for (int slot : {dark_layer_sprite, language_list_sprite, resolution_list_sprite,
                     resolution_list_inactive_sprite, display_list_sprite})
        free_sprite(slot);
    int start = layout_table[LayoutStart].width;
    map_element(text_map, "tMenuSTART") = std::string(1, 'S');
    build_text_sprites(false);
    EXPECT_LT(layout_table[LayoutStart].width, start);
    EXPECT_EQ(sprite_width(start_sprite), layout_table[LayoutStart].width);
    EXPECT_EQ(sprite_width(display_list_sprite), 280)
        << "the display-mode list holds language texts";
    for (int slot : {dark_layer_sprite, language_list_sprite, resolution_list_sprite,
                     resolution_list_inactive_sprite})
        EXPECT_EQ(sprite_width(slot), 0) << "sprite " << slot;
}

// The ink keeps two rows clear of each edge: the edge row itself and one for anti-aliasing.
TEST(LineTop, KeepsTheEdgeRowsFreeWithTheLeastShift) {
    const struct {
        double top, bottom;
        int height, y;
    } cases[] = {
        {10.2, 60.7, 80, 0},  // clear of both edges: stays where it is
        {2.0, 78.0, 80, 0},   // exactly the free rows
        {-4.6, 60.0, 80, 7},  // marks above the capitals: moved down just enough
        {1.2, 30.0, 80, 1},   // a fraction too high still moves a whole row
        {6.0, 81.5, 80, -4},  // a descender below the bottom: moved up
        {-4.0, 72.0, 80, 6},  // moved down as far as the bottom rows allow
        {-5.0, 75.5, 80, -1}, // taller than the picture leaves room for
        {0.0, 0.0, 40, 2},    // no height at all, still off the top rows
        {3.0, 2.0, 40, -1},   // ink rows the wrong way round
    };
    for (const auto& c : cases)
        EXPECT_EQ(line_top(c.top, c.bottom, c.height), c.y) << c.top << ".." << c.bottom;
}

// Rows of a saved sprite picture that hold a pixel other than the text background, within the
// first `width` columns.
std::vector<bool> ink_rows_of(int slot, int width) {
    TempFolder temp;
    std::vector<bool> rows;
    if (!save_sprite_png(slot, temp.path + "sprite.png")) return rows;
    std::string bytes = read_file(temp.path + "sprite.png");
    Picture picture;
    if (!decode_picture(bytes.data(), bytes.size(), picture)) return rows;
    for (int y = 0; y < picture.height; y++) {
        bool ink = false;
        for (int x = 0; x < std::min(width, picture.width); x++)
            ink = ink || (picture.pixels[size_t(y) * picture.width + x] & 0xFFFFFF) !=
                             (text_background & 0xFFFFFF);
        rows.push_back(ink);
    }
    return rows;
}

int first_ink(const std::vector<bool>& rows) {
    for (size_t y = 0; y < rows.size(); y++)
        if (rows[y]) return int(y);
    return -1;
}
int last_ink(const std::vector<bool>& rows) {
    for (size_t y = rows.size(); y-- > 0;)
        if (rows[y]) return int(y);
    return -1;
}

// Every text sprite of every language of the real language pack, in the real font: no ink on a
// picture's (or a list row's) first or last row, so no mark above a capital and no descender is
// cut where the sprite ends.
TEST_F(TextSpritesTest, EveryLanguageDrawsEveryTextWhole) {
    const char* dist = std::getenv("QUILLORA_DIST_DIR");
    std::string pack = std::string(dist ? dist : "") + "/QuilloraLanguages.pack";
    find_languages(pack);
    if (language_list.empty()) GTEST_SKIP() << "no language pack at " << pack;
    ASSERT_GE(language_list.size(), 10u);
    const std::vector<LanguageEntry> languages = language_list;
    int accented = 0;
    for (const LanguageEntry& language : languages) {
        SCOPED_TRACE(language.code);
        clear_map(text_map);
        ASSERT_TRUE(load_language(pack, language.code));
        current_language = language.code;
        build_text_sprites(true);
        for (int slot : {start_sprite, continue_sprite, continue_inactive_sprite, settings_sprite,
                         credits_sprite, quit_sprite, ok_sprite, cancel_sprite, yes_sprite,
                         no_sprite, quit_question_sprite, start_question_sprite}) {
            SCOPED_TRACE(slot);
            std::vector<bool> rows = ink_rows_of(slot, sprite_width(slot));
            ASSERT_FALSE(rows.empty());
            EXPECT_NE(first_ink(rows), -1) << "every text has ink";
            EXPECT_FALSE(rows.front()) << "ink on the top row";
            EXPECT_FALSE(rows.back()) << "ink on the bottom row";
        }
        for (int slot : {language_list_sprite, resolution_list_sprite, display_list_sprite}) {
            SCOPED_TRACE(slot);
            std::vector<bool> rows = ink_rows_of(slot, list_width);
            for (size_t top = 0; top < rows.size(); top += list_row_height) {
                EXPECT_FALSE(rows[top]) << "ink on the top row of the row at " << top;
                EXPECT_FALSE(rows[top + list_row_height - 1]) << "ink on the bottom row at " << top;
            }
        }
        // Counted so that the test shows it met marks above letters at all.
        for (const char* key : {"tMenuSTART", "tMenuCREDITS", "tMenuYES", "tMenuNO"})
            for (unsigned char c : text(key)) accented += c >= 0x80;
    }
    EXPECT_GT(accented, 0) << "the pack holds accented menu texts";
}

// An accented Hungarian capital keeps its whole accent: the word drawn with accents covers, row
// by row, the plain word and above it exactly the height the accents have in the font.
TEST_F(TextSpritesTest, HungarianCapitalsKeepTheirAccents) {
    const struct {
        const char *accented, *plain;
        int slot, width, height, font;
    } cases[] = {
        {"\xC3\x9AJ J\xC3\x81T\xC3\x89K", "UJ JATEK", start_sprite, 500, 80, font_menu},
        {"K\xC3\x89SZ\xC3\x8DT\xC5\x90K", "KESZITOK", credits_sprite, 500, 80, font_menu},
        {"M\xC3\x89GSE", "MEGSE", cancel_sprite, 300, 40, font_button},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        // The height of the accents in the font itself.
        double accent_top = 0, plain_top = 0, unused = 0;
        ASSERT_TRUE(create_image(text_image, 1, 1, 32, text_background));
        ASSERT_TRUE(begin_vector_drawing(image_vector_target(text_image, 1)));
        set_vector_font(font_handle(c.font));
        ASSERT_TRUE(vector_text_ink(c.accented, 0, accent_top, unused));
        ASSERT_TRUE(vector_text_ink(c.plain, 0, plain_top, unused));
        end_vector_drawing();
        free_image(text_image);
        int accent_height = int(std::lround(plain_top - accent_top));
        ASSERT_GE(accent_height, 4);

        map_element(text_map, "tKey") = c.plain;
        make_text_sprite(c.slot, "tKey", c.width, c.height, c.font, text_normal);
        std::vector<bool> plain = ink_rows_of(c.slot, sprite_width(c.slot));
        map_element(text_map, "tKey") = c.accented;
        make_text_sprite(c.slot, "tKey", c.width, c.height, c.font, text_normal);
        std::vector<bool> accented = ink_rows_of(c.slot, sprite_width(c.slot));
        ASSERT_EQ(accented.size(), size_t(c.height));
        EXPECT_FALSE(accented.front());
        EXPECT_FALSE(accented.back());
        // Compared from the bottom of the ink, where both words stand on the same baseline.
        int plain_span = last_ink(plain) - first_ink(plain);
        int accented_span = last_ink(accented) - first_ink(accented);
        EXPECT_NEAR(accented_span - plain_span, accent_height, 1);
    }
}

// A line whose ink is taller than its picture leaves room for is drawn in a smaller size: whole,
// off both edges, and measured (and clipped) at the size it is drawn in.
TEST_F(TextSpritesTest, LineTooTallForItsPictureIsDrawnSmaller) {
    const std::string tall = "\xC3\x85\xC3\x89gjp\xC3\x87Q";
    map_element(text_map, "tKey") = tall;
    int full = make_text_sprite(start_sprite, "tKey", 500, 80, font_menu, text_normal);
    ASSERT_GT(full, 0);
    int small = make_text_sprite(ok_sprite, "tKey", 300, 40, font_menu, text_normal);
    EXPECT_GT(small, 0);
    EXPECT_LT(small, full * 3 / 4) << "the line is measured at its smaller size";
    EXPECT_EQ(sprite_width(ok_sprite), small);
    std::vector<bool> rows = ink_rows_of(ok_sprite, sprite_width(ok_sprite));
    ASSERT_EQ(rows.size(), 40u);
    EXPECT_NE(first_ink(rows), -1);
    EXPECT_FALSE(rows.front());
    EXPECT_FALSE(rows.back());
    // The fonts themselves are left as they were.
    EXPECT_EQ(make_text_sprite(start_sprite, "tKey", 500, 80, font_menu, text_normal), full);
}

} // namespace
