// Which of the two draws the screen: an SDL renderer on a graphics processor, or the software
// compositor where the renderer would only rasterise in software itself. Decided once a run.
// Not part of the game's API.
#pragma once

#include <SDL.h>

#include <string>

// Whether screens on this window are drawn by the compositor. Until the first renderer has
// been asked (keep_renderer), a window that may have a graphics processor answers false.
bool use_software_compositor(SDL_Window* window);
// Whether a renderer just made for a screen should draw it: false when it draws in software,
// after which the compositor draws every screen of the run. QUILLORA_RENDERER=accelerated
// keeps any renderer.
bool keep_renderer(SDL_Renderer* renderer);
// Whether the renderer rasterises in software: SDL's own software renderer, or OpenGL whose
// renderer string names a software rasteriser.
bool renderer_draws_in_software(SDL_Renderer* renderer);
// Whether an OpenGL renderer string names a software rasteriser (llvmpipe, softpipe, swrast).
bool software_gl_renderer(const std::string& gl_renderer);
