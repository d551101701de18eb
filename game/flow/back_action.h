// The way back out of each screen: Escape, and the controller's B in the access mode. The main
// loop and the access mode both call it; it calls only the screens it returns from.
#pragma once

// The Escape key's action in the current state: skip the splash or title, quit from the main
// menu (asking first in the access mode), leave the settings unapplied, else back to the main
// menu.
void escape_current_state();
// Space on the splash or title: on to the next of them (the title, then the main menu); nothing
// in any other state.
void skip_intro();
