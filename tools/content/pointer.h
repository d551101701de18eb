// The pointer in the game's style, as the full-screen pointer picture and as the Windows
// cursor file of the windowed display (hot spot at the tip, top-left pixel), and the
// application icon of the desktop entry.
#pragma once

#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

#include <cstdint>
#include <vector>

// The pointer, size × size with its tip at the top-left pixel; throws ContentError on failure.
Artwork make_pointer(const Palette& palette, int size);
// A Windows cursor file (.cur: icon directory of type 2) holding the 32 × 32 artwork as a
// 32-bit BMP with alpha and an AND mask, hot spot (hot_x, hot_y); empty for another size.
std::vector<uint8_t> encode_cursor_file(const Artwork& artwork, int hot_x, int hot_y);
// The application icon, size × size; throws ContentError when drawing fails.
Artwork make_icon(const Palette& palette, const Artwork& card_back, const Artwork& card_face,
                  int size);
// The application icon as an SVG document of 256 × 256 pixels (the felt drawn as paths, the two
// cards embedded as pictures); throws ContentError when drawing fails.
std::vector<uint8_t> make_icon_svg(const Palette& palette, const Artwork& card_back,
                                   const Artwork& card_face);
