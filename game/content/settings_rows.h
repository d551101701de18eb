// Where the settings screen's four rows lie inside the dialog box: the one place their drawing,
// their click areas and the access mode's focus ring take them from. Offsets are from the box's
// top-left corner.
#pragma once

#include "game/content/dialog_layout.h"

// The rows, top to bottom.
enum SettingsRow { RowLanguage = 0, RowMusic = 1, RowDisplay = 2, RowResolution = 3 };
constexpr int settings_row_count = 4;

constexpr int settings_first_row = 230; // top of the language row: its label and selector
constexpr int settings_row_pitch = 40;  // from one row's top to the next one's
constexpr int settings_row_height = 30; // a selector shows one 30-pixel row of its list
// The labels picture, whose labels start each row, is the dialog's block under the divider.
constexpr int settings_label_left = dialog_block_left;
constexpr int settings_label_block_top = dialog_block_top;
constexpr int settings_selector_left = 294;
constexpr int settings_left_control = 274;  // the left arrow, or the music box
constexpr int settings_right_control = 574; // the right arrow
constexpr int settings_control_size = 20;   // arrows and the music box are 20 pixels square
constexpr int settings_control_drop = 5;    // they sit this far below their row's top
// Click areas lie this far left of and above the arrows and the box they belong to.
constexpr int settings_hit_margin = 5;

// Top of a row below the box's top.
constexpr int settings_row_top(int row) {
    return settings_first_row + settings_row_pitch * row;
}
// Top of a row's arrows (or its box) below the box's top.
constexpr int settings_control_top(int row) {
    return settings_row_top(row) + settings_control_drop;
}
