// The well-done picture shown over the emptied board, and its shadow. It holds no words, since
// it is the same in every language: a golden cup under a star, between laurels, with confetti.
#pragma once

#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

// The celebration picture with its own alpha; throws ContentError when drawing fails.
Artwork make_well_done(const Palette& palette);
// A soft shadow of the celebration picture's outline, the same size.
Artwork make_well_done_shadow(const Artwork& well_done);
