// The one-screen pictures and card faces: which screen shows each, and the rule that holds
// their pixels only while they can be seen.
#include "game/content/screen_pictures.h"

#include <new>
#include <vector>

#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "platform/screen/sprites.h"

namespace {

// How a picture is made again when its screen is entered.
enum class Remaking {
    None,    // held from start-up until its screen is left, never made again
    Decoded, // decoded from its kept packed bytes
    Text,    // rendered again by remake_text_sprite
};

struct ScreenPicture {
    int slot;
    GameState screen;  // the screen that shows it
    GameState also_in; // held in this state too: one that leads into the screen or shows it
    Remaking remaking;
};

// The splash leads into the title by its timer alone, so the title decoded at start-up waits
// through the splash rather than stall the change of screens. Both questions measure their
// frame by the quit question.
constexpr ScreenPicture screen_pictures[] = {
    {splash_sprite, GameState::Splash, GameState::Splash, Remaking::None},
    {title_sprite, GameState::Title, GameState::Splash, Remaking::None},
    {well_done_sprite, GameState::WellDone, GameState::WellDone, Remaking::Decoded},
    {well_done_shadow_sprite, GameState::WellDone, GameState::WellDone, Remaking::Decoded},
    {credits_block_sprite, GameState::CreditsScreen, GameState::CreditsScreen, Remaking::Text},
    {settings_block_sprite, GameState::SettingsScreen, GameState::SettingsScreen, Remaking::Text},
    {quit_question_sprite, GameState::QuitQuestion, GameState::NewGameQuestion, Remaking::Text},
    {start_question_sprite, GameState::NewGameQuestion, GameState::NewGameQuestion, Remaking::Text},
};

constexpr size_t screen_picture_count = sizeof(screen_pictures) / sizeof(screen_pictures[0]);
// Set when the rule freed the picture: a text is rendered again only where it was rendered
// before, never in a run that has not built its texts.
bool freed_by_rule[screen_picture_count] = {};

// Packed bytes of the decoded pictures that can be shown again, by slot: the well-done
// pictures and the card faces. Empty when not kept.
constexpr int kept_slots = 64;
std::vector<uint8_t> kept_bytes[kept_slots];

std::vector<uint8_t>* bytes_of(int slot) {
    const bool kept = slot == well_done_sprite || slot == well_done_shadow_sprite ||
                      (slot >= first_face_sprite && slot < first_face_sprite + face_sprite_count);
    return kept && slot < kept_slots ? &kept_bytes[slot] : nullptr;
}

// Decodes the picture again from its kept bytes when it is not held; true when it is held.
bool hold_decoded(int slot) {
    if (sprite_width(slot) != 0) return true;
    std::vector<uint8_t>* bytes = bytes_of(slot);
    if (!bytes || bytes->empty()) return false;
    return load_sprite(slot, bytes->data(), bytes->size(), sprite_mode_alpha) != 0;
}

// Whether a picture freed now can be made again.
bool can_remake(const ScreenPicture& row) {
    if (row.remaking != Remaking::Decoded) return true;
    const std::vector<uint8_t>* bytes = bytes_of(row.slot);
    return bytes && !bytes->empty();
}

} // namespace

void keep_picture_bytes(int slot, const uint8_t* bytes, size_t size) {
    std::vector<uint8_t>* kept = bytes_of(slot);
    if (!kept) return;
    std::vector<uint8_t>().swap(*kept);
    if (!sprite_width(slot)) return;
    try {
        kept->assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(*kept);
    }
}

void show_screen_pictures(GameState state) {
    for (size_t i = 0; i < screen_picture_count; ++i) {
        const ScreenPicture& row = screen_pictures[i];
        const bool held = sprite_width(row.slot) != 0;
        if (row.screen != state && row.also_in != state) {
            // A picture that cannot be made again stays: it would not come back.
            if (held && (row.remaking == Remaking::None || can_remake(row))) {
                free_sprite(row.slot);
                freed_by_rule[i] = true;
            }
        } else if (!held && row.remaking == Remaking::Decoded) {
            hold_decoded(row.slot);
        } else if (!held && row.remaking == Remaking::Text && freed_by_rule[i]) {
            remake_text_sprite(row.slot);
            freed_by_rule[i] = false;
        }
    }
}

bool hold_card_face(int slot) {
    return hold_decoded(slot);
}

void release_card_face(int slot) {
    std::vector<uint8_t>* bytes = bytes_of(slot);
    if (!bytes || bytes->empty() || sprite_width(slot) == 0) return;
    const size_t pixel_bytes = size_t(sprite_width(slot)) * size_t(sprite_height(slot)) * 4;
    if (bytes->size() >= pixel_bytes) {
        std::vector<uint8_t>().swap(*bytes);
        return;
    }
    free_sprite(slot);
}
