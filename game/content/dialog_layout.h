// Where the texts and buttons of the main menu and the dialogs lie inside the dialog box: the one
// place their drawing, the layout table's click areas and the access mode's clicks and rings take
// them from. Offsets are from the box's top-left corner; the settings rows are in settings_rows.h.
#pragma once

// The main menu's entry pictures, each centred across the screen; an entry's click area is as
// high as its picture.
constexpr int menu_entry_width = 500;
constexpr int menu_entry_height = 80;
constexpr int menu_entry_tops[] = {150, 230, 310, 390, 480}; // START, CONTINUE, SETTINGS,
                                                             // CREDITS, QUIT
// The button pictures (OK, CANCEL, YES, NO); a button's click area is as high as its picture.
constexpr int button_width = 300;
constexpr int button_height = 40;

// A dialog's heading, centred, and the divider under it.
constexpr int dialog_heading_top = 140;
constexpr int dialog_divider_top = 216;
// The picture under the divider: the credits, the settings labels; a question is centred there.
constexpr int dialog_block_left = 74;
constexpr int dialog_block_top = 220;
// OK (centred, or on the left beside CANCEL on the right) at the bottom of the box.
constexpr int dialog_buttons_top = 540;
constexpr int dialog_button_inset = 100; // OK and CANCEL from the box's sides
// YES and NO under the question, inside the question paragraph's sides.
constexpr int question_buttons_top = 300;
constexpr int question_button_inset = 20;
// The notice over the main menu, clear of the box's ornament.
constexpr int notice_top = 80;
