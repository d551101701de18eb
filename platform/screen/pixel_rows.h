// Row loops of the software compositor: opaque copies, blending by alpha x intensity, the word
// order change for the window surface, and scaling a sprite's clip to the size it is drawn at.
// Pixels are 32-bit colour words (red bits 0-7, green 8-15, blue 16-23, alpha 24-31) unless a
// loop says otherwise. Not part of the game's API.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

// Copies n words and makes them opaque (alpha 255); the screen keeps no transparency. With
// swap, red and blue change places on the way (for a screen that keeps blue in the low byte).
void copy_row_opaque(uint32_t* dst, const uint32_t* src, int n, bool swap = false);
// Mixes n source words over the screen words by a = alpha x intensity / 255, rounded to nearest:
// dst = (src x a + dst x (255 - a)) / 255 per channel; the result is opaque.
void blend_row(uint32_t* dst, const uint32_t* src, int n, int intensity);
// The same mix over the words of `under`, written to dst (which may be `under`); with swap,
// the source's red and blue change places first.
void blend_row_over(uint32_t* dst, const uint32_t* under, const uint32_t* src, int n, int intensity,
                    bool swap = false);
// Copies n words swapping red and blue, for window surfaces that keep blue in the low byte.
void swap_red_blue_row(uint32_t* dst, const uint32_t* src, int n);

// Scales the clip of a picture with `stride` words a row to out_width x out_height, by point
// sampling or bilinear filtering, and writes the part `part` of the result to out (out_stride
// words a row). For a blended draw (by_alpha) bilinear weighs colours by their alpha, so
// transparent pixels leave no dark fringe; an opaque draw ignores alpha and mixes the colours
// alone, as its pixels all show.
void scale_picture(const uint32_t* picture, int stride, SDL_Rect clip, int out_width,
                   int out_height, bool bilinear, SDL_Rect part, uint32_t* out, int out_stride,
                   bool by_alpha = true);
