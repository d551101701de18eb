// Decoding a deck's picture files at the size a card needs: JPEGs through libjpeg's scaled
// decoding, so a photo of any size takes little memory and time; PNGs whole.
#pragma once

#include "platform/image/picture.h"
#include "tools/deck/photo_colour.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A picture file decoded, with the size of the picture as the file holds it.
struct DecodedPhoto {
    Picture picture; // possibly scaled down, its colours in sRGB
    int full_width = 0, full_height = 0;
    ColourConversion colours; // how its colours came to sRGB
};

// Decodes PNG or JPEG bytes. A JPEG is decoded scaled down by a factor of 1/8 to 1 to the
// smallest size whose shorter side (longer side when by_shorter is false) still has at least
// side pixels; a PNG is decoded whole. Its colours are converted to sRGB as the file says. False
// with error set (a reason, without the file's name) when the bytes are not such a picture, end
// early, are damaged or a PNG is too large.
bool decode_photo(const uint8_t* bytes, size_t size, int side, bool by_shorter, DecodedPhoto& out,
                  std::string& error);
