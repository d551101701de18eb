// Frames on an SDL renderer: each frame's sprite draws are kept as commands and sent to the
// renderer at the flip, unless they equal those of the frame the window shows. Not part of
// the game's API.
#pragma once

#include "platform/screen/screen_internal.h"

// Adds one sprite draw to the frame: place is the displayed rectangle on the screen; intensity
// 1..255 blends, 256 copies opaque.
void renderer_draw(ScreenRecord& screen, SpriteRecord& sprite, SDL_Rect place, int intensity);
// Sends the frame's draws not yet sent to the renderer, before it is read back or a sprite it
// draws changes.
void issue_renderer_draws(ScreenRecord& screen);
// Whether the frame must be presented: false when its draws equal those of the frame the
// window shows. Sends the draws when it must; the frame's draws become the shown ones.
bool renderer_frame_changed(ScreenRecord& screen);
// Whether the frame's draws equal those of the frame the window shows.
bool renderer_frame_unchanged(const ScreenRecord& screen);
// Drops the frame's draws, which could not be shown.
void discard_renderer_frame(ScreenRecord& screen);
// The window no longer shows the last frame (exposed, resized, restored): the next frame is
// drawn and presented whatever it holds.
void forget_renderer_frame(ScreenRecord& screen);
