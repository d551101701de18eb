// The one-screen pictures: which screen shows each, and the rule that holds their pixels only
// while that screen is the current state.
#include "game/content/screen_pictures.h"

#include <new>
#include <vector>

#include "game/content/sprite_slots.h"
#include "platform/screen/sprites.h"

namespace {

struct ScreenPicture {
    int slot;
    GameState screen;           // the screen that shows it
    GameState ready_in;         // held from this state on: the screen itself, or the one before
    bool comes_again;           // the screen can show again: its bytes are kept
    std::vector<uint8_t> bytes; // empty when not kept or the picture did not decode
};

// The splash leads into the title by its timer alone, so the title decoded at start-up waits
// through the splash rather than stall the change of screens.
ScreenPicture screen_pictures[] = {
    {splash_sprite, GameState::Splash, GameState::Splash, false, {}},
    {title_sprite, GameState::Title, GameState::Splash, false, {}},
    {well_done_sprite, GameState::WellDone, GameState::WellDone, true, {}},
    {well_done_shadow_sprite, GameState::WellDone, GameState::WellDone, true, {}},
};

ScreenPicture* find_row(int slot) {
    for (ScreenPicture& row : screen_pictures)
        if (row.slot == slot) return &row;
    return nullptr;
}

} // namespace

void keep_screen_picture_bytes(int slot, const uint8_t* bytes, size_t size) {
    ScreenPicture* row = find_row(slot);
    if (!row || !row->comes_again) return;
    std::vector<uint8_t>().swap(row->bytes);
    if (!sprite_width(slot)) return;
    try {
        row->bytes.assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        row->bytes.clear();
    }
}

void show_screen_pictures(GameState state) {
    for (ScreenPicture& row : screen_pictures) {
        const bool held = sprite_width(row.slot) != 0;
        if (row.screen != state && row.ready_in != state) {
            // A picture whose bytes could not be kept stays, as it cannot come back.
            if (held && (!row.comes_again || !row.bytes.empty())) free_sprite(row.slot);
        } else if (!held && !row.bytes.empty()) {
            load_sprite(row.slot, row.bytes.data(), row.bytes.size(), sprite_mode_alpha);
        }
    }
}
