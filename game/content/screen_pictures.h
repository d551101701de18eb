// Pictures that one screen alone shows (the studio logo, the title, the well-done picture and
// its shadow): each screen declares its own, entering it loads them and leaving it frees them.
// The splash and title come once, at start-up, where load_pictures has just decoded them (the
// title is held through the splash that leads into it); a screen that can come again keeps its
// pictures' packed bytes, a fraction of their pixels, to decode them anew each time it is entered.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/program_state.h"

// Keeps the packed bytes a one-screen picture was just decoded from, when its screen can come
// again; a picture that did not decode keeps nothing, so its slot stays empty as any other's.
// Without the memory for them the pixels stay, as for a sprite of the open display.
void keep_screen_picture_bytes(int slot, const uint8_t* bytes, size_t size);
// Frees every one-screen picture that state neither shows nor leads into, and decodes again, from
// its kept bytes, every one it shows and lacks; a decoding that fails leaves the slot empty. Called
// right after the present, when no frame still to be composed draws them.
void show_screen_pictures(GameState state);
