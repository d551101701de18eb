// The credits screen: heading, divider, the credits picture and a centred OK button.

#include "game/flow/credits_screen.h"

#include "game/content/dialog_layout.h"
#include "game/content/languages.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/dialog_frame.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"

// Refills the one static list on every call, so the headings follow the current language; a
// reference kept from an earlier call sees the refilled contents.
const std::vector<std::string>& credits_lines() {
    static std::vector<std::string> lines;
    lines = {credits_product_line,  text("tCreditsCODEDESIGN"), credits_author_name,
             credits_rights_notice, credits_studio_line,        credits_company_line,
             studio_web_address,    text("tCreditsPOINTER"),    credits_pointer_line,
             text("tCreditsMUSIC"), credits_music_line,         text("tCreditsGFX"),
             credits_graphics_line};
    return lines;
}

void draw_credits_screen() {
    const int w = screen_width;
    const int bx = dialog_left();
    const int by = dialog_top();
    dialog_frame();
    // The heading, divider and OK button are centred on the screen width, while the credits block
    // is placed from the box's left edge.
    draw_sprite(credits_sprite, (w - sprite_width(credits_sprite)) / 2, by + dialog_heading_top);
    draw_sprite_blended(divider_sprite, (w - sprite_width(divider_sprite)) / 2,
                        by + dialog_divider_top);
    draw_sprite(credits_block_sprite, bx + dialog_block_left, by + dialog_block_top);
    draw_sprite(ok_sprite, (w - sprite_width(ok_sprite)) / 2, by + dialog_buttons_top);
}

void click_credits_screen(int px, int py) {
    // The OK area's height is button_height, not a height from the table; a click on its edge
    // misses.
    if (!layout_entry_hit(LayoutCreditsOk, px, py, button_height)) return;
    // The pause comes before the state change, so a full-screen press is not taken again by the
    // menu.
    full_screen_click_pause();
    game_state = GameState::MainMenu;
}
