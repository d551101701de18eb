// Content loading from a real data pack made with the pack writer: every slot filled in table
// order with its log lines, the black bands of a fitted background, and pictures that cannot be
// decoded.
#include "game/content/assets.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/config/diagnostic_log.h"
#include "game/content/languages.h"
#include "game/content/screen_pictures.h"
#include "game/content/sprite_slots.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "data_pack_fixture.h"

namespace {

// Each test gets a fresh temporary folder as game_dir, windowed mode and initialised sprites;
// tests call open_screen before loading, since loading fits pictures to the screen_width and
// screen_height that open_screen sets.
class AssetsTest : public ::testing::Test {
  protected:
    TempFolder temp;

    void SetUp() override {
        // With no folder the pack and log paths would fall back on the current directory, so the
        // test stops here.
        ASSERT_FALSE(temp.path.empty());
        game_dir = temp.path;
        current_display_mode = DisplayMode::Windowed;
        ASSERT_TRUE(init_sprites());
    }
    // Screen, then window 0, then sprites: the reverse of open_screen and SetUp.
    void TearDown() override {
        close_screen();
        close_window(0);
        release_sprites();
    }

    // The globals are set before the window opens, so FittedBackgroundLeavesBlackBands gets 300 x
    // 300 from them.
    void open_screen(int w, int h) {
        screen_width = w;
        screen_height = h;
        ASSERT_TRUE(open_window(0, 0, 0, w, h, "Quillora test", window_flags_windowed));
        ASSERT_TRUE(open_window_screen(window_handle(0), 0, 0, w, h, 0, 0, 0, flip_vsync));
    }

    // Calls the free function, which the member's own name would otherwise hide.
    void write_data_pack(const std::vector<PackMember>& members) {
        ASSERT_TRUE(::write_data_pack(temp.path, members));
    }

    // The log's header line is "Quillora", the first line the tests expect.
    void start_log() {
        ASSERT_TRUE(open_log(temp.path + "test.log", "Quillora"));
        start_logging();
    }
    // Clearing log_on after closing keeps later loading in the test from writing to the closed
    // log.
    std::vector<std::string> stop_log() {
        close_log();
        log_on = false;
        return log_lines(temp.path + "test.log");
    }
};

TEST_F(AssetsTest, LoadsEverySlotInTableOrder) {
    write_data_pack(whole_pack());
    open_screen(320, 240);
    ASSERT_TRUE(init_sound());
    start_log();
    // Music is loaded first, so its line comes straight after the header.
    load_music();
    load_pictures();
    std::vector<std::string> lines = stop_log();

    // 1 header + 1 music + 3 + 24 cards + 7 + 1 + 6 = 43 lines; the left off.png line is expected
    // exactly as written, without parentheses.
    std::vector<std::string> expected = {
        "Quillora", "Load asset (music.ogg):\t\tOK", "Load asset (background.png):\t\tOK",
        "Load asset (back.png):\t\tOK", "Load asset (shadow.png):\t\tOK"};
    for (int n = 1; n <= 24; n++) expected.push_back("Load asset (" + card(n) + "):\t\tOK");
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png", "well done.png",
                             "gradient.png", "pointer.png", "left.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    expected.push_back("Load asset left off.png:\t\tOK");
    for (const char* name :
         {"right.png", "right off.png", "box.png", "boxx.png", "title.png", "dgs.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    EXPECT_EQ(lines, expected);

    struct Slot {
        int sprite, w, h;
    };
    // Sprites 0, 35 and 36 are the full-screen slots and come out at the 320 x 240 screen size;
    // the rest keep the sizes whole_pack gives their pictures.
    const Slot slots[] = {{0, 320, 240}, {35, 320, 240}, {36, 320, 240}, {3, 30, 40},  {2, 31, 41},
                          {5, 9, 8},     {17, 21, 8},    {28, 32, 8},    {30, 20, 20}, {31, 20, 20},
                          {32, 20, 20},  {33, 20, 20},   {34, 20, 20},   {1, 20, 20},  {52, 20, 20},
                          {54, 20, 20},  {55, 20, 20},   {56, 20, 20}};
    for (const Slot& s : slots) {
        EXPECT_EQ(sprite_width(s.sprite), s.w) << "sprite " << s.sprite;
        EXPECT_EQ(sprite_height(s.sprite), s.h) << "sprite " << s.sprite;
    }
    EXPECT_EQ(image_width(left_arrow_image), 20);
    EXPECT_EQ(image_width(right_arrow_image), 20);
    // The sum is 0 only if both widths are 0, so both fitting images are empty once loading ends.
    EXPECT_EQ(image_width(decoded_image) + image_width(fitted_image), 0)
        << "the fitting images are released";
    // Loading the music leaves sound 0 stopped, and it still plays on request.
    EXPECT_EQ(sound_status(0), sound_stopped);
    EXPECT_TRUE(play_sound(0, 1)) << "sound 0 holds the music";
    release_sound();
}

TEST_F(AssetsTest, FittedBackgroundLeavesBlackBands) {
    // 400 x 200 on 300 x 300: proportions 2 and 1, hw = 2 x (300 / 4) = 150 <= 200, so the
    // picture is resized to 300 x 150 and placed 75 pixels down: black bands above and below.
    std::vector<PackMember> members = whole_pack();
    replace_member(members, "background.png", png(400, 200, 0xFFFFFFFF));
    write_data_pack(members);
    open_screen(300, 300);
    load_pictures();
    ASSERT_TRUE(save_sprite_png(background_sprite, temp.path + "background.png"));
    std::string bytes = read_file(temp.path + "background.png");
    Picture shot;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), shot));
    ASSERT_EQ(shot.width, 300);
    ASSERT_EQ(shot.height, 300);
    // Alpha is masked off, so only the colour is compared.
    auto rgb_at = [&](int x, int y) { return shot.pixels[size_t(y) * 300 + x] & 0xFFFFFF; };
    // The picture covers rows 75 to 224; rows 0 and 74 lie in the top band and rows 225 and 299 in
    // the bottom band.
    for (int y : {0, 74, 225, 299}) EXPECT_EQ(rgb_at(150, y), 0u) << "band at y " << y;
    // The sampled rows stay off the picture's edge rows 75 and 224.
    for (int y : {76, 150, 223}) EXPECT_EQ(rgb_at(150, y), 0xFFFFFFu) << "picture at y " << y;
}

// Pictures of exactly the screen's size come out pixel for pixel, in every full-screen slot.
TEST_F(AssetsTest, ScreenSizedPicturesAreTakenPixelForPixel) {
    const int w = 320, h = 240;
    std::vector<uint32_t> pattern(size_t(w) * h);
    // Red is x % 256, green is y (which fits, as h is 240) and blue is (7x + 3y) % 256, so a shift
    // or swap of rows, columns or channels changes some pixel.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pattern[size_t(y) * w + x] = 0xFF000000u | uint32_t(x % 256) | uint32_t(y) << 8 |
                                         uint32_t((x * 7 + y * 3) % 256) << 16;
    ASSERT_TRUE(write_png_file(temp.path + "pattern.png", w, h, pattern.data()));
    const std::string file = read_file(temp.path + "pattern.png");
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    std::vector<PackMember> members = whole_pack();
    // The same bytes go into all three full-screen members, so each slot is checked against one
    // pattern.
    for (const char* name : {"background.png", "title.png", "dgs.png"})
        replace_member(members, name, bytes);
    write_data_pack(members);
    open_screen(w, h);
    load_pictures();
    for (int sprite : {0, 35, 36}) {
        SCOPED_TRACE(sprite);
        const std::string saved = temp.path + "sprite.png";
        ASSERT_TRUE(save_sprite_png(sprite, saved));
        const std::string shot_bytes = read_file(saved);
        Picture shot;
        ASSERT_TRUE(decode_picture(shot_bytes.data(), shot_bytes.size(), shot));
        ASSERT_EQ(shot.width, w);
        ASSERT_EQ(shot.height, h);
        size_t differing = 0;
        for (size_t i = 0; i < pattern.size(); ++i)
            if ((shot.pixels[i] & 0xFFFFFF) != (pattern[i] & 0xFFFFFF)) ++differing;
        EXPECT_EQ(differing, 0u);
    }
    EXPECT_EQ(image_width(decoded_image) + image_width(fitted_image), 0)
        << "the fitting images are released";
}

// 100 bytes of 0x5A are not a picture.
TEST_F(AssetsTest, UndecodableSpritePictureLeavesItsSlotEmpty) {
    std::vector<PackMember> members = whole_pack();
    replace_member(members, "back.png", std::vector<uint8_t>(100, 0x5A));
    replace_member(members, "left.png", std::vector<uint8_t>(100, 0x5A));
    write_data_pack(members);
    open_screen(320, 240);
    load_pictures();
    EXPECT_EQ(sprite_width(card_back_sprite), 0);
    EXPECT_EQ(image_width(left_arrow_image), 0);
    // A width of 320 for the splash shows that loading did not stop at the broken members.
    EXPECT_EQ(sprite_width(splash_sprite), 320) << "loading went on to the last picture";
}

// The well-done pictures are freed between showings and decoded again from their packed bytes
// when the screen is entered; one that did not decode at start-up stays empty.
TEST_F(AssetsTest, WellDonePicturesComeBackAsLoaded) {
    std::vector<PackMember> members = whole_pack();
    // 24 x 12 differs from the shadow's 20 in width, so the two sprites can be told apart after
    // reloading.
    replace_member(members, "well done.png", png(24, 12, 0x80123456));
    write_data_pack(members);
    open_screen(320, 240);
    load_pictures();
    ASSERT_TRUE(save_sprite_png(well_done_sprite, temp.path + "loaded.png"));

    // Leaving for the main menu frees both well-done sprites.
    show_screen_pictures(GameState::MainMenu);
    EXPECT_EQ(sprite_width(well_done_sprite) + sprite_width(well_done_shadow_sprite), 0)
        << "their pixels are freed";
    // Entering the well-done screen decodes them again from the packed bytes kept at load time.
    show_screen_pictures(GameState::WellDone);
    EXPECT_EQ(sprite_width(well_done_sprite), 24);
    EXPECT_EQ(sprite_height(well_done_sprite), 12);
    EXPECT_EQ(sprite_width(well_done_shadow_sprite), 20);
    ASSERT_TRUE(save_sprite_png(well_done_sprite, temp.path + "again.png"));
    // The PNG files are compared byte for byte, so colour and alpha must both match the first
    // load.
    EXPECT_EQ(read_file(temp.path + "again.png"), read_file(temp.path + "loaded.png"))
        << "the same pixels, alpha kept";

    // The pack is rewritten and the pictures loaded again, so the kept bytes are now the
    // undecodable ones.
    replace_member(members, "well done.png", std::vector<uint8_t>(100, 0x5A));
    write_data_pack(members);
    load_pictures();
    EXPECT_EQ(sprite_width(well_done_sprite), 0);
    show_screen_pictures(GameState::MainMenu);
    show_screen_pictures(GameState::WellDone);
    EXPECT_EQ(sprite_width(well_done_sprite), 0) << "an undecodable picture stays empty";
    EXPECT_EQ(sprite_width(well_done_shadow_sprite), 20);
}

// Each one-screen picture is held while its screen shows (the title also through the splash
// that leads into it) and freed once it is left; the splash and title do not come back. A
// screen's picture read or drawn after it was left gives nothing.
TEST_F(AssetsTest, OneScreenPicturesLiveWhileTheirScreenShows) {
    write_data_pack(whole_pack());
    open_screen(320, 240);
    load_pictures();
    // The flags say which sprites should hold pixels after entering each state. The second Splash
    // shows that neither the splash nor the title comes back.
    const struct {
        GameState state;
        bool splash, title, well_done;
    } steps[] = {
        {GameState::Splash, true, true, false},     {GameState::Title, false, true, false},
        {GameState::MainMenu, false, false, false}, {GameState::WellDone, false, false, true},
        {GameState::Playing, false, false, false},  {GameState::Splash, false, false, false},
        {GameState::WellDone, false, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(int(step.state));
        show_screen_pictures(step.state);
        EXPECT_EQ(sprite_width(splash_sprite) != 0, step.splash);
        EXPECT_EQ(sprite_width(title_sprite) != 0, step.title);
        EXPECT_EQ(sprite_width(well_done_sprite) != 0, step.well_done);
        EXPECT_EQ(sprite_width(well_done_shadow_sprite) != 0, step.well_done);
        // A picture of a screen left reads as nothing at all, never as freed memory.
        int width = -1, height = -1;
        const std::vector<uint32_t> pixels = sprite_pixels(well_done_sprite, &width, &height);
        EXPECT_EQ(pixels.empty(), !step.well_done);
        EXPECT_EQ(pixels.size(), size_t(width) * size_t(height));
        // Drawing and flipping a freed sprite at every step must go through without touching freed
        // memory.
        draw_sprite_blended(well_done_sprite, 0, 0);
        flip_buffers();
    }
}

} // namespace
