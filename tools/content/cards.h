// The card pictures: the shared back, the shadow and the 24 faces, square with their own alpha.
#pragma once

#include "tools/content/motif.h"
#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

// The card face of one card recipe, size × size; throws ContentError when drawing fails.
Artwork make_card_face(const CardRecipe& card, const Palette& palette, int size);
// The card back shared by all cards, size × size; throws ContentError when drawing fails.
Artwork make_card_back(const Palette& palette, int size);
// The soft shadow laid under every card, size × size; throws ContentError when drawing fails.
Artwork make_card_shadow(int size);
