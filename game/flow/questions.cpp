// The new-game and quit questions: heading, divider, question paragraph and YES / NO buttons
// placed by the paragraph's width.

#include "game/flow/questions.h"

#include "game/content/dialog_layout.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/dialog_frame.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"

void draw_question_box() {
    const bool new_game = game_state == GameState::NewGameQuestion;
    // Any state other than the two questions draws nothing, so this can be called every frame.
    if (!new_game && game_state != GameState::QuitQuestion) return;
    const int w = screen_width;
    const int by = dialog_top();
    const int heading = new_game ? start_sprite : quit_sprite;
    const int question = new_game ? start_question_sprite : quit_question_sprite;
    dialog_frame();
    draw_sprite(heading, (w - sprite_width(heading)) / 2, by + dialog_heading_top);
    draw_sprite_blended(divider_sprite, (w - sprite_width(divider_sprite)) / 2,
                        by + dialog_divider_top);
    draw_sprite(question, (w - sprite_width(question)) / 2, by + dialog_block_top);
    // Both buttons are placed by the quit paragraph's width, the same for both questions.
    const int frame_left = (w - sprite_width(quit_question_sprite)) / 2;
    draw_sprite(yes_sprite, frame_left + question_button_inset, by + question_buttons_top);
    draw_sprite(no_sprite,
                frame_left + sprite_width(quit_question_sprite) - sprite_width(no_sprite) -
                    question_button_inset,
                by + question_buttons_top);
}

void click_question_box(int px, int py) {
    const bool new_game = game_state == GameState::NewGameQuestion;
    if (!new_game && game_state != GameState::QuitQuestion) return;
    // YES is tested first, and its return means NO is checked only when YES was missed.
    if (layout_entry_hit(LayoutYes, px, py, button_height)) {
        if (new_game) {
            deal_board();
            game_state = GameState::Playing;
            // Pauses only after the board is dealt and the state set to playing.
            full_screen_click_pause();
        } else {
            // Quitting leaves game_state and skips the pause; the flag alone ends the program once
            // the main loop checks it after this frame.
            quit_requested = true;
        }
        return;
    }
    // A click outside both buttons leaves the question open.
    if (layout_entry_hit(LayoutNo, px, py, button_height)) {
        full_screen_click_pause();
        game_state = GameState::MainMenu;
    }
}
