// Decoded pictures as the platform layer holds them in memory, shared by the image and sprite
// services. Not part of the game's API: the game reaches pictures only through image numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0, height = 0;
    int depth = 32;
    // Colour words (red bits 0-7, green 8-15, blue 16-23, alpha 24-31), row-major, top row
    // first; depth 24 pictures (no alpha of their own) carry alpha 255.
    std::vector<uint32_t> pixels;
};

// Decodes PNG, JPEG or BMP bytes into out; false (out left empty) when they hold no such picture.
bool decode_picture(const void* bytes, size_t size, Picture& out);
// Writes an 8-bit RGBA PNG file, under a temporary name beside it renamed once complete (an
// existing file is replaced only then); false, with nothing left behind, when the file cannot
// be written or the size is invalid.
bool write_png_file(const std::string& path, int w, int h, const uint32_t* pixels);
// The image behind a handle from image_handle(), nullptr when it names no live image.
const Picture* image_from_handle(intptr_t handle);
