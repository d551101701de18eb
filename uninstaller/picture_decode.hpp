// Decoding of the window picture, a PNG or BMP file, into 8-bit RGBA pixels.
#pragma once

#include <string_view>
#include <vector>

// Decoded pixels, rows from the top, 4 bytes (red, green, blue, alpha) per pixel.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// true with the pixels of a PNG or BMP; false for anything else, damaged or too large
bool decode_picture(std::string_view bytes, RgbaPicture& picture);
