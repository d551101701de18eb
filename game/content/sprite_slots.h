// Every sprite slot and image slot the game uses, each named once, with the size it is made at
// and how long it lives. The two services number their objects apart, but the game keeps one
// numbering for both so that no number means two things.
// Lifetimes:
// - run: made once at start-up and kept until the end;
// - display: made with the open display and made again after each re-open, which frees it;
// - screen: held only while its screen shows (screen_pictures.h); entering the screen
//   loads it, leaving the screen frees it;
// - shown: held while a card of the board shows it, decoded again when one turns to it;
// - moment: made for one task and freed when the task is done.
#pragma once

// --- Pictures of the data pack -----------------------------------------------------------

// background.png fitted to the screen size; display.
constexpr int background_sprite = 0;
// pointer.png at its own size, drawn by the game in full screen; display.
constexpr int pointer_sprite = 1;
// shadow.png, kept at the card size once the board is laid out; display.
constexpr int card_shadow_sprite = 2;
// How far every shadow is drawn right of and below what casts it.
constexpr int shadow_offset = 3;
// back.png, kept at the card size once the board is laid out; display.
constexpr int card_back_sprite = 3;
// The 24 card faces card01.png to card24.png in slots 5 to 28, kept at the card size; shown.
constexpr int first_face_sprite = 5;
constexpr int face_sprite_count = 24;
// menu.png at its own size: every dialog box and the layout relative to it; display.
constexpr int dialog_box_sprite = 30;
// menushadow.png at its own size, under the dialog box; display.
constexpr int dialog_shadow_sprite = 31;
// well done.png at its own size; screen: well done.
constexpr int well_done_sprite = 32;
// well done shadow.png at its own size; screen: well done.
constexpr int well_done_shadow_sprite = 33;
// gradient.png at its own size, the dividers of the dialogs; display.
constexpr int divider_sprite = 34;
// title.png fitted to the screen size; screen: title.
constexpr int title_sprite = 35;
// dgs.png, the studio logo, fitted to the screen size; screen: splash.
constexpr int splash_sprite = 36;
// left.png at its own size, drawn into the settings labels; display.
constexpr int left_arrow_image = 51;
// left off.png at its own size, the dimmed left arrow; display.
constexpr int left_off_sprite = 52;
// right.png at its own size, drawn into the settings labels; display.
constexpr int right_arrow_image = 53;
// right off.png at its own size, the dimmed right arrow; display.
constexpr int right_off_sprite = 54;
// box.png at its own size, the empty music box; display.
constexpr int box_empty_sprite = 55;
// boxx.png at its own size, the ticked music box; display.
constexpr int box_ticked_sprite = 56;

// --- Texts, remade whenever the display re-opens or the language changes -------------------

// One pixel zoomed to the screen size, the half-dark layer under dialogs; display.
constexpr int dark_layer_sprite = 29;
// Main-menu entries, 500 x 80 clipped to the measured text; display.
constexpr int start_sprite = 37;
constexpr int continue_sprite = 38;
constexpr int continue_inactive_sprite = 39;
constexpr int settings_sprite = 40;
constexpr int credits_sprite = 41;
constexpr int quit_sprite = 42;
// The credits and the settings labels, 530 x 320 paragraphs; screen: credits, settings.
constexpr int credits_block_sprite = 43;
constexpr int settings_block_sprite = 44;
// Buttons, 300 x 40 clipped to the measured text; display.
constexpr int ok_sprite = 45;
constexpr int cancel_sprite = 46;
constexpr int yes_sprite = 47;
constexpr int no_sprite = 48;
// Questions, 540 x 80 paragraphs; screen: the quit question (whose size both questions take),
// the new-game question.
constexpr int quit_question_sprite = 49;
constexpr int start_question_sprite = 50;
// Lists, 280 pixels wide and 30 a row; display.
constexpr int language_list_sprite = 57;
constexpr int resolution_list_sprite = 58;
constexpr int resolution_list_inactive_sprite = 59;
constexpr int display_list_sprite = 60;
// The notice over the main menu, a 540 x 440 paragraph; from its posting until it is dismissed.
constexpr int notice_sprite = 61;

// --- Drawn by the game ---------------------------------------------------------------------

// The focus ring's colours: one pixel each, stretched into the ring's sides; display.
constexpr int focus_bright_sprite = 62;
constexpr int focus_dark_sprite = 63;
constexpr int focus_white_sprite = 64;
// The frame grabbed by S at the screen size; moment: until its file is written.
constexpr int screenshot_sprite = 4;

// --- Working images ------------------------------------------------------------------------

// A full-screen picture as decoded; moment: until it is fitted.
constexpr int decoded_image = 65;
// A full-screen picture fitted to the screen size; moment: until drawn into its sprite.
constexpr int fitted_image = 66;
// The picture a text is drawn in at its sprite's size; moment: until copied into the sprite.
constexpr int text_image = 67;
