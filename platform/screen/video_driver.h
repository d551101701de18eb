// The choice of SDL's video driver. Left to itself, SDL falls back to its offscreen driver when
// no display server can be reached, and the program then runs unseen for ever. The drivers that
// show nothing are therefore used only when SDL_VIDEODRIVER asks for them.
#pragma once

// Starts SDL's video subsystem on a driver that shows what is drawn, or on the one that
// SDL_VIDEODRIVER names; true when video runs, false (video stopped) when no display is reachable.
bool start_sdl_video();
