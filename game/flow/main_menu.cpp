// The main menu: five text entries centred in the dialog box, each acting on a click inside
// its rectangle.

#include "game/flow/main_menu.h"

#include "game/content/dialog_layout.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/settings_screen.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"

namespace {

// Draws a text sprite centred horizontally at y.
void draw_centred(int slot, int y) {
    // Centres by integer division, so an odd leftover width puts the extra pixel on the right: a
    // 201-pixel sprite on an 800-pixel screen lands at x 299.
    draw_sprite(slot, (screen_width - sprite_width(slot)) / 2, y);
}

} // namespace

void draw_main_menu() {
    dialog_frame();
    const int by = dialog_top();
    draw_centred(start_sprite, by + menu_entry_tops[0]);
    // The inactive CONTINUE picture matches the click handler, which ignores CONTINUE while no
    // game is in progress.
    draw_centred(game_in_progress ? continue_sprite : continue_inactive_sprite,
                 by + menu_entry_tops[1]);
    draw_centred(settings_sprite, by + menu_entry_tops[2]);
    draw_centred(credits_sprite, by + menu_entry_tops[3]);
    draw_centred(quit_sprite, by + menu_entry_tops[4]);
}

void click_main_menu(int px, int py) {
    // Walks the entries from START to QUIT as consecutive numbers; the first one hit is acted on,
    // and the return below keeps one click to at most one entry.
    for (int entry = LayoutStart; entry <= LayoutQuit; ++entry) {
        if (!layout_entry_hit(entry, px, py, menu_entry_height)) continue;
        // Pauses on any hit entry, even an inactive CONTINUE that then changes nothing.
        full_screen_click_pause();
        switch (entry) {
        case LayoutStart:
            // A game in progress is not dealt over at once; the new-game question asks first.
            if (game_in_progress) {
                game_state = GameState::NewGameQuestion;
            } else {
                deal_board();
                game_state = GameState::Playing;
            }
            break;
        case LayoutContinue:
            if (game_in_progress) game_state = GameState::Playing;
            break;
        case LayoutSettings:
            open_settings();
            break;
        case LayoutCredits:
            game_state = GameState::CreditsScreen;
            break;
        case LayoutQuit:
            game_state = GameState::QuitQuestion;
            break;
        }
        return;
    }
}
