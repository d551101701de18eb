// A notice shown once over the main menu (a player's deck that could not be loaded): the text in
// the dialog box with OK under it, until a click anywhere, Enter, Space or Escape, or a
// controller's A, B or Start dismisses it; with speech on it is spoken once.
// Lifetime: posted during start-up, lives until it is dismissed.
#pragma once

#include <string>

// Posts message to be shown over the main menu the next time it shows; a later message replaces
// an earlier one that was not shown yet.
void post_menu_notice(const std::string& message);
// The posted message that has not been dismissed yet; empty when there is none.
const std::string& menu_notice();
// True while the main menu shows a notice.
bool menu_notice_showing();
// Draws the notice over the main menu; draws nothing when there is none.
void draw_menu_notice();
// Speaks the notice the first time it shows, when speech is on (after the access mode has named
// the screen, so the notice is what is heard).
void announce_menu_notice();
// Dismisses the notice; the menu takes clicks and keys again from the next one.
void dismiss_menu_notice();
