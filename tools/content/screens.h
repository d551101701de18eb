// The full-screen pictures: the table the cards lie on, the title screen and the studio logo,
// each 1920 × 1080 and opaque.
#pragma once

#include "tools/content/artwork.h"
#include "tools/content/motif.h"
#include "tools/content/recipe.h"

#include <map>
#include <string>
#include <vector>

// The texts, fonts and title-card placements of the pictures recipe.
struct PictureTexts {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::string> fonts;
    struct TitleCard {
        int card = 1;
        double x = 0, y = 0, size = 200, degrees = 0;
    };
    std::vector<TitleCard> title_cards;
};

// The pictures recipe; throws ContentError naming the line of a mistake.
PictureTexts read_picture_texts(const std::string& path);
// The board background; throws ContentError when drawing fails.
Artwork make_background(const Palette& palette);
// The title screen with the game's name and a few card faces; throws ContentError on failure.
Artwork make_title(const Palette& palette, const PictureTexts& texts,
                   const std::vector<CardRecipe>& cards);
// The studio logo screen; throws ContentError when drawing fails.
Artwork make_studio_logo(const Palette& palette, const PictureTexts& texts);
