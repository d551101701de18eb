// The card pictures: the shared back, the shadow and the 24 faces, square with their own alpha.
#pragma once

#include "tools/content/motif.h"
#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

// The card face of one card recipe, size × size; throws ContentError when drawing fails.
Artwork make_card_face(const CardRecipe& card, const Palette& palette, int size);
// A card face of the same body and frame holding a picture in its window instead of a motif:
// picture is face_window_side(size) square, its transparent parts show the paper; throws
// ContentError when drawing fails.
Artwork make_picture_card_face(const Artwork& picture, const Palette& palette, int size);
// Where the window of a size × size face starts, in whole pixels from its left and top edges.
int face_window_origin(int size);
// The side of the square picture a size × size face holds in its window.
int face_window_side(int size);
// Fills the card body on cr with a paper gradient from top to bottom, edged in edge.
void paint_face_paper(cairo_t* cr, int size, Colour top, Colour bottom, Colour edge);
// Strokes the thin frame round the face's window in colour.
void paint_face_frame(cairo_t* cr, int size, Colour colour);
// Adds the outline of the face's window (the frame's inner line) to cr's current path.
void face_window_path(cairo_t* cr, int size);
// The card back shared by all cards, size × size; throws ContentError when drawing fails.
Artwork make_card_back(const Palette& palette, int size);
// The soft shadow laid under every card, size × size; throws ContentError when drawing fails.
Artwork make_card_shadow(int size);
