// The choice of SDL's video driver. Left to itself, SDL falls back to its offscreen driver when
// no display server can be reached, and the program then runs unseen for ever. The drivers that
// show nothing are therefore used only when SDL_VIDEODRIVER asks for them.
#pragma once

// Starts SDL's video subsystem; true when it runs on a driver that shows what is drawn or on the
// one SDL_VIDEODRIVER names, false (video stopped again) when no display server can be reached.
// A display server named by DISPLAY or WAYLAND_DISPLAY that refuses is asked again for up to
// 10 s, as one resetting after its last client left refuses new ones for a moment.
bool start_sdl_video();
