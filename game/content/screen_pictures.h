// Pictures that one screen alone shows, and card faces: each is held only while it can be seen.
// A screen declares its pictures (the studio logo, the title, the well-done picture and its
// shadow, the credits, the settings labels, the questions); entering the screen loads them and
// leaving it frees them. The splash and title come once, at start-up, where load_pictures has
// just decoded them (the title is held through the splash that leads into it); a decoded picture
// whose screen can come again keeps its packed bytes, a fraction of its pixels, to be decoded
// anew, and a text is rendered again. A card face is held while a card of the board shows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/program_state.h"

// Keeps the packed bytes a one-screen picture or card face was just decoded from, when it can be
// shown again; a picture that did not decode keeps nothing, so its slot stays empty as any
// other's. Without the memory for them the pixels stay for good, as for any other sprite.
void keep_picture_bytes(int slot, const uint8_t* bytes, size_t size);
// Frees every one-screen picture that state neither shows nor leads into, and makes again every
// one it shows and lacks; a making that fails leaves the slot empty. Called right after the
// present, when no frame still to be composed draws them.
void show_screen_pictures(GameState state);
// Decodes a card face again from its kept bytes when it is not held; true when it is held.
bool hold_card_face(int slot);
// Frees a card face no card shows, when its bytes are kept and take less than its pixels; else
// lets the bytes go and keeps the pixels.
void release_card_face(int slot);
