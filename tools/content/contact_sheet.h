// Contact sheets for review: every picture of the data pack on one page, the cards at the size
// they have on a 1280 × 720 screen, and a greyscale copy to check that the cards differ by
// shape alone.
#pragma once

#include "tools/content/artwork.h"

#include <string>
#include <vector>

// A named picture to show on the sheet.
struct SheetItem {
    std::string name;
    const Artwork* art = nullptr;
};

// The colour contact sheet; throws ContentError when drawing fails or a picture is missing.
Artwork make_contact_sheet(const std::vector<SheetItem>& items);
// The board of a deck alone under a title line: needs card01.png … card24.png, back.png,
// shadow.png and background.png; throws ContentError when drawing fails or a picture is missing.
Artwork make_deck_sheet(const std::vector<SheetItem>& items, const std::string& title);
// The sheet in grey levels (luma of each pixel).
Artwork greyscale(const Artwork& art);
