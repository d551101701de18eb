// Pictures held only while they can be seen, on the real game's content: a one-screen picture
// or text freed when its screen is left comes back pixel for pixel when the screen is entered
// again, and a card face let go while face down is decoded again, the same, when a card turns.

#include "game/content/screen_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "game/content/sprite_slots.h"
#include "game/flow/board.h"
#include "game/program_state.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "screens_fixture.h"

namespace {

class ScreenPictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string why;
        ASSERT_TRUE(start_test_game(DisplayMode::Windowed, "1280x720", "en_GB", why)) << why;
    }
    static void TearDownTestSuite() { stop_test_game(); }
    void SetUp() override { reset_screens_state(); }
};

TEST_F(ScreenPictures, AScreensPicturesGoWhenItIsLeftAndComeBackTheSame) {
    const struct {
        const char* name;
        GameState screen;
        std::vector<int> slots;
    } screens[] = {
        {"credits", GameState::CreditsScreen, {credits_block_sprite}},
        {"settings", GameState::SettingsScreen, {settings_block_sprite}},
        {"quit question", GameState::QuitQuestion, {quit_question_sprite}},
        {"new-game question",
         GameState::NewGameQuestion,
         {start_question_sprite, quit_question_sprite}},
        {"well done", GameState::WellDone, {well_done_sprite, well_done_shadow_sprite}},
    };
    // As built with the display, before any screen was left.
    std::vector<std::vector<std::vector<uint32_t>>> built;
    for (const auto& s : screens) {
        built.emplace_back();
        for (int slot : s.slots) {
            built.back().push_back(sprite_pixels(slot));
            ASSERT_FALSE(built.back().back().empty()) << s.name << ": sprite " << slot;
        }
    }
    for (size_t n = 0; n < std::size(screens); ++n) {
        const auto& s = screens[n];
        SCOPED_TRACE(s.name);
        show_screen_pictures(GameState::MainMenu);
        for (int slot : s.slots) {
            EXPECT_EQ(sprite_width(slot), 0) << "sprite " << slot << " held in the menu";
            EXPECT_TRUE(sprite_pixels(slot).empty()) << "sprite " << slot;
        }
        // Entered twice: made again the first time, kept the second.
        for (int entering = 0; entering < 2; ++entering) {
            show_screen_pictures(s.screen);
            for (size_t i = 0; i < s.slots.size(); ++i)
                EXPECT_EQ(sprite_pixels(s.slots[i]), built[n][i]) << "sprite " << s.slots[i];
        }
    }
    show_screen_pictures(GameState::MainMenu);
}

TEST_F(ScreenPictures, CardFacesAreHeldWhileACardShowsThem) {
    // Every face as the board draws it: kept at the card size.
    std::vector<std::vector<uint32_t>> faces;
    for (int face = first_face_sprite; face < first_face_sprite + face_sprite_count; ++face) {
        keep_sprite_at(face, card_size, card_size);
        faces.push_back(sprite_pixels(face));
        ASSERT_EQ(faces.back().size(), size_t(card_size) * size_t(card_size)) << "face " << face;
    }
    release_hidden_faces();
    for (int face = first_face_sprite; face < first_face_sprite + face_sprite_count; ++face)
        EXPECT_TRUE(sprite_pixels(face).empty()) << "face " << face << " held face down";

    deal_board();
    const BoardCell& first = board_cell(2, 2);
    const BoardCell& second = board_cell(5, 4);
    pick_card_at(first.x + 10, first.y + 10);
    pick_card_at(second.x + 10, second.y + 10);
    ASSERT_EQ(first.state, FaceUp);
    ASSERT_EQ(second.state, FaceUp);
    draw_board();
    flip_buffers();
    release_hidden_faces();
    for (const BoardCell* cell : {&first, &second}) {
        int width = 0, height = 0;
        EXPECT_EQ(sprite_pixels(cell->card, &width, &height), faces[cell->card - first_face_sprite])
            << "face " << cell->card << " decoded again as it was";
        EXPECT_EQ(width, card_size);
        EXPECT_EQ(height, card_size);
    }
    int held = 0;
    for (int face = first_face_sprite; face < first_face_sprite + face_sprite_count; ++face)
        held += sprite_pixels(face).empty() ? 0 : 1;
    EXPECT_EQ(held, first.card == second.card ? 1 : 2) << "only the faces shown are held";
}

} // namespace
