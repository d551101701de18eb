// The notice over the main menu: the dialog frame drawn again over the menu, the notice's
// paragraph and the OK button, both rendered with the other texts.
#include "game/flow/menu_notice.h"

#include "game/content/dialog_layout.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/spoken_feedback.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"

namespace {

// The message not dismissed yet; empty when there is none.
std::string notice;
// Set once the notice has been spoken.
bool announced = false;

} // namespace

void post_menu_notice(const std::string& message) {
    notice = message;
    announced = false;
}

const std::string& menu_notice() {
    return notice;
}

bool menu_notice_showing() {
    return !notice.empty() && game_state == GameState::MainMenu;
}

void draw_menu_notice() {
    if (!menu_notice_showing()) return;
    dialog_frame();
    const int by = dialog_top();
    draw_sprite(notice_sprite, (screen_width - sprite_width(notice_sprite)) / 2, by + notice_top);
    draw_sprite(ok_sprite, (screen_width - sprite_width(ok_sprite)) / 2, by + dialog_buttons_top);
}

void announce_menu_notice() {
    if (announced || !menu_notice_showing()) return;
    announced = true;
    say(notice);
}

void dismiss_menu_notice() {
    notice.clear();
    free_sprite(notice_sprite);
}
