// The access mode's switches and focus: what its parts, the screens' back action and the spoken
// feedback read to know whether the mode is on and what the focus marks.
#pragma once

#include "game/flow/board.h"

// Lives for the whole run.
extern bool access_mode;       // keyboard and gamepad navigation are on
extern bool speech_on;         // phrases are spoken (only in the access mode)
extern bool focus_shown;       // the ring is drawn and Enter/Space act on the focus
extern int focus_item;         // the focused entry of a menu, question or settings screen
extern BoardPlace board_focus; // the focused card of the board

// What focus_item counts on each screen.
enum FocusItem {
    FocusStart = 0, // main menu, in the order of its entries
    FocusContinue = 1,
    FocusSettings = 2,
    FocusCredits = 3,
    FocusQuit = 4,
    FocusYes = 0, // questions
    FocusNo = 1,
    FocusLanguage = 0, // settings, top to bottom
    FocusMusic = 1,
    FocusDisplay = 2,
    FocusResolution = 3,
    FocusOk = 4,
    FocusCancel = 5,
};
