// Small pictures for the image tests, encoded with libpng so they enter the service the way
// content does: through load_image.
#pragma once

#include "platform/image/image.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

using Pixels = std::vector<uint32_t>;

// Channel c of a colour word: 0 red, 1 green, 2 blue, 3 alpha.
inline uint32_t channel(uint32_t p, int c) {
    return (p >> (8 * c)) & 255;
}

// PNG bytes of the colour words; with alpha false the file has no alpha channel (depth 24).
inline std::vector<uint8_t> encode_png(int w, int h, const Pixels& pixels, bool alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(pixels.size() * 4);
    std::memcpy(rgba.data(), pixels.data(), rgba.size());
    std::vector<uint8_t> source = rgba;
    if (!alpha) {
        image.format = PNG_FORMAT_RGB;
        source.clear();
        for (size_t i = 0; i < pixels.size(); ++i)
            source.insert(source.end(), rgba.begin() + 4 * i, rgba.begin() + 4 * i + 3);
    }
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

// Loads the pixels into an image number; true on success.
inline bool load_pixels(int image, int w, int h, const Pixels& pixels, bool alpha) {
    std::vector<uint8_t> png = encode_png(w, h, pixels, alpha);
    return load_image(image, png.data(), png.size()) != 0;
}

// The pixels of an image number (empty for an empty number).
Pixels pixels_of(int image);

// Deterministic pixels with hard 0/255 edges mixed in, so the cubic's overshoot gets clamped.
inline Pixels test_pattern(int w, int h, bool alpha) {
    Pixels p(size_t(w) * size_t(h));
    uint32_t s = 12345;
    for (size_t i = 0; i < p.size(); ++i) {
        s = s * 1103515245u + 12345u;
        uint32_t v = s >> 8;
        if ((i / 3) % 2) v = (i % 2) ? 0xFFFFFFFFu : 0x00000000u;
        p[i] = alpha ? v : (v | 0xFF000000u);
    }
    return p;
}
