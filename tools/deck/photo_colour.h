// Colour management of a deck's pictures with Little CMS 2: every picture's colours are
// converted to sRGB, the colour space the game shows its cards in, from what its file says
// (an embedded ICC profile, the PNG sRGB, gAMA and cHRM chunks, CMYK values).
#pragma once

#include "platform/image/picture.h"
#include "platform/image/picture_codecs.h"

#include <string>

// What a conversion did, for the user.
struct ColourConversion {
    std::string from; // the profile's description ("Display P3"), "" when taken as sRGB
    std::string note; // why a profile was not used, "" when nothing needs saying
};

// Converts the picture, decoded with its values as stored, to sRGB as colour says: through its
// ICC profile, else the PNG chunks, else it is taken as sRGB (CMYK values without a profile
// plainly). A profile that cannot be read or does not fit the picture is left unused with a
// note. Alpha is kept.
ColourConversion convert_to_srgb(Picture& picture, const PictureColour& colour);
