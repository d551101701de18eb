// Pictures of the content generator: straight-alpha RGBA pixels made with Cairo, softened for
// shadows, and encoded as PNG files with the same bytes on every run.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A picture in straight (not premultiplied) RGBA, rows top to bottom, 4 bytes a pixel.
struct Artwork {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// A Cairo image surface of the given size, cleared to transparent; nullptr when Cairo fails.
cairo_surface_t* new_surface(int width, int height);
// The surface's pixels as a straight-alpha picture; an empty picture when the surface is unusable.
Artwork picture_from_surface(cairo_surface_t* surface);
// A Cairo surface holding the picture (premultiplied); nullptr when Cairo fails.
cairo_surface_t* surface_from_picture(const Artwork& picture);
// A width × height artwork drawn by paint on a transparent surface; throws ContentError on failure.
Artwork draw_artwork(int width, int height, const std::function<void(cairo_t*)>& paint);
// The artwork with every pixel made fully opaque over the given background colour.
Artwork flatten(const Artwork& artwork, uint8_t red, uint8_t green, uint8_t blue);
// A copy of the alpha channel softened by a three-pass box blur of the given radius, coloured.
Artwork blurred_silhouette(const Artwork& picture, int radius, uint8_t red, uint8_t green,
                           uint8_t blue, double opacity);
// The picture as PNG bytes, RGBA when with_alpha, else RGB; empty with error set on failure.
std::vector<uint8_t> encode_png(const Artwork& picture, bool with_alpha, std::string& error);
