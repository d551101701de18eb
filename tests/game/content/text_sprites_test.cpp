// Text sprites on a real offscreen 1280 x 720 screen with a 640 x 640 dialog box: the layout
// table, the clipping of single lines to their measured width and its cap, the list sprites with
// their one-row clips, the dark layer, and what a language change rebuilds.
#include "game/content/text_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/content/languages.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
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
        ASSERT_TRUE(create_sprite(30, 640, 640, sprite_mode_alpha));
        ASSERT_TRUE(create_image(51, 16, 16, 32, 0xFF0000FF));
        ASSERT_TRUE(create_image(53, 16, 16, 32, 0xFFFF0000));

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
        free_image(51);
        free_image(53);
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

    EXPECT_EQ(sprite_width(49), 540) << "questions are not clipped";
    int yes = sprite_width(47), no = sprite_width(48), ok = sprite_width(45),
        cancel = sprite_width(46);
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
    EXPECT_EQ(sprite_width(42), 500);
    EXPECT_EQ(layout_table[LayoutQuit].width, 500);
    EXPECT_EQ(layout_table[LayoutQuit].x, 390);
    EXPECT_EQ(sprite_width(41), 0);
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
    EXPECT_EQ(sprite_width(43), 530);
    EXPECT_EQ(sprite_height(44), 320);

    // Without languages the language list is empty and shows nothing.
    language_list.clear();
    build_text_sprites(true);
    EXPECT_EQ(sprite_width(57), 0);
}

TEST_F(TextSpritesTest, DarkLayerIsOpaqueBlackOverTheWholeScreen) {
    build_text_sprites(true);
    ASSERT_EQ(sprite_width(29), 1280);
    ASSERT_EQ(sprite_height(29), 720);
    TempFolder temp;
    ASSERT_TRUE(save_sprite_png(29, temp.path + "dark.png"));
    std::string bytes = read_file(temp.path + "dark.png");
    Picture dark;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), dark));
    for (size_t i : {size_t(0), dark.pixels.size() / 2, dark.pixels.size() - 1})
        EXPECT_EQ(dark.pixels[i], 0xFF000000u);
}

TEST_F(TextSpritesTest, TextPictureShowsTheTextOnTheBackgroundColour) {
    build_text_sprites(false);
    TempFolder temp;
    ASSERT_TRUE(save_sprite_png(37, temp.path + "start.png"));
    std::string bytes = read_file(temp.path + "start.png");
    Picture start;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), start));
    int background = 0, ink = 0;
    for (uint32_t p : start.pixels) {
        background += (p & 0xFFFFFF) == (TextBackground & 0xFFFFFF);
        ink += (p & 0xFFFFFF) == (TextNormal & 0xFFFFFF);
    }
    EXPECT_GT(background, 0);
    EXPECT_GT(ink, 0) << "the text is drawn in the normal colour";
}

TEST_F(TextSpritesTest, LanguageChangeRebuildsOnlyTheLanguageDependentSprites) {
    build_text_sprites(true);
    for (int slot : {29, 57, 58, 59, 60}) free_sprite(slot);
    int start = layout_table[LayoutStart].width;
    map_element(text_map, "tMenuSTART") = std::string(1, 'S');
    build_text_sprites(false);
    EXPECT_LT(layout_table[LayoutStart].width, start);
    EXPECT_EQ(sprite_width(37), layout_table[LayoutStart].width);
    EXPECT_EQ(sprite_width(60), 280) << "the display-mode list holds language texts";
    for (int slot : {29, 57, 58, 59}) EXPECT_EQ(sprite_width(slot), 0) << "sprite " << slot;
}

} // namespace
