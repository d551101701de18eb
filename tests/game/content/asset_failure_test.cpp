// Asset failures end the program: each broken data pack makes the loading exit with status 1
// after the log line that names the failing member. Every death test starts the platform inside
// the dying child, so the parent forks while it still runs a single thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "data_pack_fixture.h"
#include "game/config/diagnostic_log.h"
#include "game/content/assets.h"
#include "game/flow/menu_notice.h"
#include "game/program_state.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"

namespace {

// In the child: opens a 320 x 240 windowed display and the log in folder, then loads, with
// user_folder as the per-user folder.
void load_in_child(const std::string& folder, bool music, const std::string& user_folder = "",
                   bool logo_first = false, const std::function<bool()>& holds = nullptr) {
    // Without a display the failure's message box cannot appear and wait for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    game_dir = folder;
    user_dir = user_folder;
    current_display_mode = DisplayMode::Windowed;
    screen_width = 320;
    screen_height = 240;
    if (!init_sprites() ||
        !open_window(0, 0, 0, 320, 240, "Quillora test", window_flags_windowed) ||
        !open_window_screen(window_handle(0), 0, 0, 320, 240, 0, 0, 0, flip_vsync))
        std::exit(3);
    if (!open_log(folder + "test.log", "Quillora")) std::exit(4);
    start_logging();
    if (logo_first) {
        start_splash_decoding();
        show_splash_first();
    }
    if (music) {
        // The silent driver: the stock music must load where the player's did not.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!init_sound()) std::exit(6);
        load_music();
    } else {
        load_pictures();
    }
    std::exit(holds && !holds() ? 5 : 0);
}

TEST(AssetFailure, BrokenAssetEndsTheProgramNamingTheMember) {
    struct Case {
        const char* label;
        std::function<void(std::vector<PackMember>&)> damage;
        bool music;
        std::string last_line;
    };
    const std::vector<uint8_t> not_a_picture(64, 1);
    const Case cases[] = {
        {"missing card", [](auto& m) { remove_member(m, "card17.png"); }, false,
         "Load asset (card17.png):\t\tFAILED"},
        {"background too narrow",
         [](auto& m) { replace_member(m, "background.png", png(99, 400)); }, false,
         "Load asset (background.png):\t\tFAILED"},
        {"logo too low", [](auto& m) { replace_member(m, "dgs.png", png(400, 99)); }, false,
         "Load asset (dgs.png):\t\tFAILED"},
        {"card not a picture", [&](auto& m) { replace_member(m, "card16.png", not_a_picture); },
         false, "Load asset (card16.png):\t\tFAILED"},
        {"title not a picture", [&](auto& m) { replace_member(m, "title.png", not_a_picture); },
         false, "Load asset (title.png):\t\tFAILED"},
        {"member larger than its block",
         [](auto& m) {
             replace_member(m, "box.png", std::vector<uint8_t>(picture_buffer_size + 1, 7));
         },
         false, "Load asset (box.png):\t\tFAILED"},
        {"empty member", [](auto& m) { replace_member(m, "pointer.png", {}); }, false,
         "Load asset (pointer.png):\t\tFAILED"},
        {"music missing", [](auto& m) { remove_member(m, "music.ogg"); }, true,
         "Load asset (music.ogg):\t\tFAILED"},
        {"music not a sound", [&](auto& m) { replace_member(m, "music.ogg", not_a_picture); }, true,
         "Load asset (music.ogg):\t\tFAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        std::vector<PackMember> members = whole_pack();
        c.damage(members);
        ASSERT_TRUE(write_data_pack(temp.path, members));
        EXPECT_EXIT(load_in_child(temp.path, c.music), ::testing::ExitedWithCode(1), "");
        std::vector<std::string> lines = log_lines(temp.path + "test.log");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.last_line);
    }
}

// The logo decoded on a helper thread and shown before the other pictures: a broken one is
// still the fatal failure in its turn, and a good one is logged once, in its place.
TEST(AssetFailure, LogoShownFirstIsReportedInItsTurn) {
    struct Case {
        const char* label;
        std::vector<uint8_t> logo;
        int status;
        std::string last_line;
    };
    const Case cases[] = {
        {"good logo", png(200, 100), 0, "Load asset (dgs.png):\t\tOK"},
        {"logo not a picture", std::vector<uint8_t>(64, 1), 1, "Load asset (dgs.png):\t\tFAILED"},
        {"logo too low", png(400, 99), 1, "Load asset (dgs.png):\t\tFAILED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        std::vector<PackMember> members = whole_pack();
        replace_member(members, "dgs.png", c.logo);
        ASSERT_TRUE(write_data_pack(temp.path, members));
        EXPECT_EXIT(load_in_child(temp.path, false, "", true), ::testing::ExitedWithCode(c.status),
                    "");
        std::vector<std::string> lines = log_lines(temp.path + "test.log");
        ASSERT_EQ(lines.size(), 42u) << "the header and each of the 41 pictures once";
        EXPECT_EQ(lines.back(), c.last_line);
    }
}

TEST(AssetFailure, MissingCardComesAfterTheSixteenCardsBeforeIt) {
    TempFolder temp;
    std::vector<PackMember> members = whole_pack();
    remove_member(members, "card17.png");
    ASSERT_TRUE(write_data_pack(temp.path, members));
    EXPECT_EXIT(load_in_child(temp.path, false), ::testing::ExitedWithCode(1), "");
    std::vector<std::string> lines = log_lines(temp.path + "test.log");
    ASSERT_EQ(lines.size(), 1u + 3u + 17u);
    EXPECT_EQ(lines[3], "Load asset (shadow.png):\t\tOK");
    EXPECT_EQ(lines[19], "Load asset (card16.png):\t\tOK");
}

TEST(AssetFailure, MissingDataPackIsReportedAsTheMusicOrWithAnEmptyName) {
    const std::pair<bool, std::string> cases[] = {{true, "Load asset (music.ogg):\t\tFAILED"},
                                                  {false, "Load asset ():\t\tFAILED"}};
    for (const auto& [music, last_line] : cases) {
        TempFolder temp;
        EXPECT_EXIT(load_in_child(temp.path, music), ::testing::ExitedWithCode(1), "");
        std::vector<std::string> lines = log_lines(temp.path + "test.log");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), last_line);
    }
}

// A data pack in the per-user folder is the player's own deck: taken before the program
// folder's. When it fails (a damaged card, damaged music, or no pack at all) the game goes on
// with the stock deck: the log keeps the failed member's line, standard error names the deck and
// the member once, and the menu gets the notice naming the deck. Only a failing stock pack ends
// the program.
TEST(AssetFailure, PlayersDeckThatFailsGivesWayToTheStockDeck) {
    std::vector<PackMember> broken_card = whole_pack();
    replace_member(broken_card, "card16.png", std::vector<uint8_t>(64, 1));
    std::vector<PackMember> broken_music = whole_pack();
    replace_member(broken_music, "music.ogg", std::vector<uint8_t>(64, 1));
    struct Case {
        const char* name;
        std::vector<PackMember> deck; // empty: a file that is no pack at all
        bool music;
        const char* failed_line; // the member's FAILED line
        const char* said;        // on standard error
    };
    const Case cases[] = {
        {"a card that does not decode", broken_card, false, "Load asset (card16.png):\t\tFAILED",
         "card16\\.png in it is missing or damaged"},
        {"music that does not decode", broken_music, true, "Load asset (music.ogg):\t\tFAILED",
         "music\\.ogg in it is missing or damaged"},
        {"no pack at all", {}, false, "Load asset ():\t\tFAILED", "it cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder game, user;
        ASSERT_TRUE(write_data_pack(game.path, whole_pack()));
        if (c.deck.empty())
            write_file(user.path + "QuilloraData.pack", "not a pack");
        else
            ASSERT_TRUE(write_data_pack(user.path, c.deck));
        const std::string deck = user.path + "QuilloraData.pack";
        std::string named;
        for (const char ch : deck) named += ch == '.' ? "\\." : std::string(1, ch);
        // The child ends with 0 only when the notice names the deck and the stock pack is in use.
        auto load_and_check = [&] {
            load_in_child(game.path, c.music, user.path, false, [&] {
                return menu_notice().find(deck) != std::string::npos &&
                       data_pack_path() == game.path + "QuilloraData.pack";
            });
        };
        EXPECT_EXIT(load_and_check(), ::testing::ExitedWithCode(0),
                    "your own deck " + named + " could not be loaded \\(" + c.said +
                        "\\); playing with the standard deck");
        std::vector<std::string> lines = log_lines(game.path + "test.log");
        auto failed = std::find(lines.begin(), lines.end(), c.failed_line);
        ASSERT_NE(failed, lines.end());
        ASSERT_NE(failed + 1, lines.end());
        EXPECT_EQ(failed[1].rfind("Own deck:\t\tyour own deck " + deck, 0), 0u) << failed[1];
        EXPECT_EQ(lines.back(),
                  c.music ? "Load asset (music.ogg):\t\tOK" : "Load asset (dgs.png):\t\tOK");
    }
    {
        SCOPED_TRACE("a whole deck of the player's, none in the program folder");
        TempFolder game, user;
        ASSERT_TRUE(write_data_pack(user.path, whole_pack()));
        EXPECT_EXIT(load_in_child(game.path, false, user.path), ::testing::ExitedWithCode(0), "");
    }
    {
        SCOPED_TRACE("a broken deck of the player's and a broken stock pack");
        TempFolder game, user;
        ASSERT_TRUE(write_data_pack(game.path, broken_card));
        ASSERT_TRUE(write_data_pack(user.path, broken_card));
        EXPECT_EXIT(load_in_child(game.path, false, user.path), ::testing::ExitedWithCode(1), "");
        std::vector<std::string> lines = log_lines(game.path + "test.log");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "Load asset (card16.png):\t\tFAILED");
    }
}

} // namespace
