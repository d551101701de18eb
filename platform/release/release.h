// Releasing the whole platform layer at the end of the program, in one fixed order.
#pragma once

// Releases sounds, preference handles, packs, files (writing out their buffers), the screen with
// its sprites and windows, keyboard, mouse, images and fonts; never fails.
void release_all_services();
