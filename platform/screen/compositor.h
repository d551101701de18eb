// The software compositor: draws the screen in main memory and copies it into SDL's window
// surface, used where no graphics processor draws for us. Each frame's sprite draws are kept as
// commands; at the flip only the parts of the screen where the commands differ from the frame
// last shown are drawn again and copied to the window. Not part of the game's API.
#pragma once

#include "platform/screen/screen_internal.h"

// Makes the frame for a width x height screen on the window; false when the window gives no
// surface to draw into or memory runs out.
bool open_software_frame(ScreenRecord& screen);
// Lets the window surface go; the window keeps what was last shown.
void close_software_frame(ScreenRecord& screen);
// Adds one sprite draw to the frame: place is the displayed rectangle on the screen; intensity
// 1..255 blends, 256 copies opaque.
void software_draw(ScreenRecord& screen, SpriteRecord& sprite, SDL_Rect place, int intensity);
// Draws the frame so far now; later draws of this frame are drawn as they come.
void compose_now(ScreenRecord& screen);
// Copies a rectangle (inside the screen) of the frame drawn so far as opaque colour words.
void read_software_frame(ScreenRecord& screen, SDL_Rect area, uint32_t* out);
// Draws what changed since the last frame shown and copies it to the window.
void present_software_frame(ScreenRecord& screen);
// Whether the frame drawn since the last flip draws exactly what the window shows.
bool software_frame_unchanged(const ScreenRecord& screen);
// Drops the frame drawn since the last flip, which could not be shown.
void discard_software_frame(ScreenRecord& screen);
// The window no longer shows the last frame (exposed, resized, or a frame was not shown): the
// next presentation draws and copies everything.
void forget_shown_frame(ScreenRecord& screen);
