// The dialog pictures: the box behind menus and questions with its shadow, the divider under a
// heading, the settings arrows and the music check box. The box's inner area and the pieces'
// background are exactly the palette's box_inside colour, the colour every text picture of the
// game is filled with, so the texts sit on the box without a visible patch.
#pragma once

#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

// The dialog box, 640 × 640 with its own alpha; throws ContentError when drawing fails.
Artwork make_dialog_box(const Palette& palette);
// The box's soft shadow, 640 × 640; throws ContentError when drawing fails.
Artwork make_dialog_shadow(const Palette& palette);
// The divider drawn under a dialog heading, 4 pixels high (the text pictures start 4 pixels
// below its top), opaque on the box colour.
Artwork make_divider(const Palette& palette);
// A 20 × 20 arrow pointing left or right, in the text colour, or the inactive one when dimmed.
Artwork make_arrow(const Palette& palette, bool right, bool dimmed);
// The 20 × 20 music check box, empty or ticked, opaque on the box colour.
Artwork make_check_box(const Palette& palette, bool ticked);
