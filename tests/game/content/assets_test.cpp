// Content loading from a real data pack made with the pack writer: every slot filled in table
// order with its log lines, the black bands of a fitted background, and the asset failures that
// end the program with the failing member's name as the log's last line.
#include "game/content/assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "game/config/diagnostic_log.h"
#include "game/content/languages.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "temp_folder.h"
#include "tools/pack/pack_writer.h"

namespace {

// The encoded bytes of a w x h PNG picture of one colour.
std::vector<uint8_t> png(int w, int h, uint32_t colour = 0xFF4080C0) {
    TempFolder temp;
    std::vector<uint32_t> pixels(size_t(w) * h, colour);
    write_png_file(temp.path + "p.png", w, h, pixels.data());
    std::string bytes = read_file(temp.path + "p.png");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A short silent 16-bit stereo WAV sound; the sound service recognises it by its bytes.
std::vector<uint8_t> wav() {
    const uint32_t samples = 4410, data = samples * 4;
    std::vector<uint8_t> bytes(44 + data, 0);
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); };
    std::memcpy(&bytes[0], "RIFF", 4);
    put32(4, 36 + data);
    std::memcpy(&bytes[8], "WAVEfmt ", 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 2);
    put32(24, 44100);
    put32(28, 44100 * 4);
    put16(32, 4);
    put16(34, 16);
    std::memcpy(&bytes[36], "data", 4);
    put32(40, data);
    return bytes;
}

std::string card(int n) { return std::string("card") + (n < 10 ? "0" : "") + std::to_string(n) + ".png"; }

// Every member of a whole data pack, in table order, with small pictures.
std::vector<PackMember> whole_pack() {
    std::vector<PackMember> members = {{"music.ogg", wav()},
                                       {"background.png", png(400, 200)},
                                       {"back.png", png(30, 40)},
                                       {"shadow.png", png(31, 41)}};
    for (int n = 1; n <= 24; n++) members.push_back({card(n), png(8 + n, 8)});
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png",
                             "well done.png", "gradient.png", "pointer.png", "left.png",
                             "left off.png", "right.png", "right off.png", "box.png", "boxx.png"})
        members.push_back({name, png(20, 20)});
    members.push_back({"title.png", png(300, 300)});
    members.push_back({"dgs.png", png(200, 100)});
    return members;
}

void replace_member(std::vector<PackMember>& members, const std::string& name,
                    std::vector<uint8_t> bytes) {
    for (PackMember& m : members)
        if (m.name == name) m.bytes = std::move(bytes);
}

void remove_member(std::vector<PackMember>& members, const std::string& name) {
    std::erase_if(members, [&](const PackMember& m) { return m.name == name; });
}

std::vector<std::string> log_lines(const std::string& path) {
    std::string bytes = read_file(path);
    std::vector<std::string> lines;
    size_t start = 0, end;
    while ((end = bytes.find("\r\n", start)) != std::string::npos) {
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

class AssetsTest : public ::testing::Test {
  protected:
    TempFolder temp;

    void SetUp() override {
        ASSERT_FALSE(temp.path.empty());
        game_dir = temp.path;
        current_display_mode = DisplayMode::Windowed;
        ASSERT_TRUE(init_sprites());
    }
    void TearDown() override {
        close_screen();
        close_window(0);
        release_sprites();
    }

    void open_screen(int w, int h) {
        screen_width = w;
        screen_height = h;
        ASSERT_TRUE(open_window(0, 0, 0, w, h, "Quillora test", window_flags_windowed));
        ASSERT_TRUE(open_window_screen(window_handle(0), 0, 0, w, h, 0, 0, 0, flip_vsync));
    }

    void write_data_pack(const std::vector<PackMember>& members) {
        std::string error;
        ASSERT_TRUE(write_pack(temp.path + "QuilloraData.pack", members, false, error)) << error;
    }

    void start_log() {
        ASSERT_TRUE(open_log(temp.path + "test.log", "Quillora"));
        start_logging();
    }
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
    load_music();
    load_pictures();
    std::vector<std::string> lines = stop_log();

    std::vector<std::string> expected = {"Quillora", "Load asset (music.ogg):\t\tOK",
                                         "Load asset (background.png):\t\tOK",
                                         "Load asset (back.png):\t\tOK",
                                         "Load asset (shadow.png):\t\tOK"};
    for (int n = 1; n <= 24; n++) expected.push_back("Load asset (" + card(n) + "):\t\tOK");
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png",
                             "well done.png", "gradient.png", "pointer.png", "left.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    expected.push_back("Load asset left off.png:\t\tOK");
    for (const char* name : {"right.png", "right off.png", "box.png", "boxx.png", "title.png",
                             "dgs.png"})
        expected.push_back(std::string("Load asset (") + name + "):\t\tOK");
    EXPECT_EQ(lines, expected);

    struct Slot {
        int sprite, w, h;
    };
    const Slot slots[] = {{0, 320, 240},  {35, 320, 240}, {36, 320, 240}, {3, 30, 40},
                          {2, 31, 41},    {5, 9, 8},      {17, 21, 8},    {28, 32, 8},
                          {30, 20, 20},   {31, 20, 20},   {32, 20, 20},   {33, 20, 20},
                          {34, 20, 20},   {1, 20, 20},    {52, 20, 20},   {54, 20, 20},
                          {55, 20, 20},   {56, 20, 20}};
    for (const Slot& s : slots) {
        EXPECT_EQ(sprite_width(s.sprite), s.w) << "sprite " << s.sprite;
        EXPECT_EQ(sprite_height(s.sprite), s.h) << "sprite " << s.sprite;
    }
    EXPECT_EQ(image_width(51), 20);
    EXPECT_EQ(image_width(53), 20);
    EXPECT_EQ(image_width(0) + image_width(1), 0) << "the fitting images are released";
    EXPECT_EQ(sound_status(0), SoundStopped);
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
    ASSERT_TRUE(save_sprite_png(0, temp.path + "background.png"));
    std::string bytes = read_file(temp.path + "background.png");
    Picture shot;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), shot));
    ASSERT_EQ(shot.width, 300);
    ASSERT_EQ(shot.height, 300);
    auto rgb_at = [&](int x, int y) { return shot.pixels[size_t(y) * 300 + x] & 0xFFFFFF; };
    for (int y : {0, 74, 225, 299}) EXPECT_EQ(rgb_at(150, y), 0u) << "band at y " << y;
    for (int y : {76, 150, 223}) EXPECT_EQ(rgb_at(150, y), 0xFFFFFFu) << "picture at y " << y;
}

TEST_F(AssetsTest, UndecodableSpritePictureLeavesItsSlotEmpty) {
    std::vector<PackMember> members = whole_pack();
    replace_member(members, "back.png", std::vector<uint8_t>(100, 0x5A));
    replace_member(members, "left.png", std::vector<uint8_t>(100, 0x5A));
    write_data_pack(members);
    open_screen(320, 240);
    load_pictures();
    EXPECT_EQ(sprite_width(3), 0);
    EXPECT_EQ(image_width(51), 0);
    EXPECT_EQ(sprite_width(36), 320) << "loading went on to the last picture";
}

// Each broken pack ends the program, and the log's last line names the member that failed.
TEST_F(AssetsTest, BrokenAssetEndsTheProgramNamingTheMember) {
    struct Case {
        const char* label;
        std::function<void(std::vector<PackMember>&)> damage;
        bool music;
        std::string last_line;
    };
    const Case cases[] = {
        {"missing card", [](auto& m) { remove_member(m, "card17.png"); }, false,
         "Load asset (card17.png):\t\tFAILED"},
        {"background too small", [](auto& m) { replace_member(m, "background.png", png(99, 400)); },
         false, "Load asset (background.png):\t\tFAILED"},
        {"title not a picture",
         [](auto& m) { replace_member(m, "title.png", std::vector<uint8_t>(64, 1)); }, false,
         "Load asset (title.png):\t\tFAILED"},
        {"member larger than its block",
         [](auto& m) { replace_member(m, "box.png", std::vector<uint8_t>(PictureBufferSize + 1, 7)); },
         false, "Load asset (box.png):\t\tFAILED"},
        {"empty member", [](auto& m) { replace_member(m, "pointer.png", {}); }, false,
         "Load asset (pointer.png):\t\tFAILED"},
        {"music missing", [](auto& m) { remove_member(m, "music.ogg"); }, true,
         "Load asset (music.ogg):\t\tFAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<PackMember> members = whole_pack();
        c.damage(members);
        write_data_pack(members);
        open_screen(320, 240);
        EXPECT_EXIT(
            {
                start_log();
                if (c.music) load_music();
                else load_pictures();
            },
            ::testing::ExitedWithCode(1), "");
        std::vector<std::string> lines = log_lines(temp.path + "test.log");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.last_line);
    }
}

TEST_F(AssetsTest, MissingDataPackIsReportedAsTheMusicOrWithAnEmptyName) {
    open_screen(320, 240);
    EXPECT_EXIT(
        {
            start_log();
            load_music();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(log_lines(temp.path + "test.log").back(), "Load asset (music.ogg):\t\tFAILED");
    EXPECT_EXIT(
        {
            start_log();
            load_pictures();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(log_lines(temp.path + "test.log").back(), "Load asset ():\t\tFAILED");
}

} // namespace
