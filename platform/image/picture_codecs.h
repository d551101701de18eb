// The picture decoders behind decode_picture, one per format, each safe on any input: it never
// reads past size and returns false (out left empty) for bytes it cannot decode. When memory
// runs out they may throw std::bad_alloc, which decode_picture turns into false.
#pragma once

#include "platform/image/picture.h"

#include <cstddef>
#include <cstdint>

// Largest picture accepted by any decoder, in pixels (a 16384 x 4096 picture, 256 MiB decoded).
constexpr uint64_t max_picture_pixels = uint64_t(1) << 26;

// True when the bytes start like a PNG file.
bool is_png(const uint8_t* bytes, size_t size);
// True when the bytes start like a JPEG file.
bool is_jpeg(const uint8_t* bytes, size_t size);
// True when the bytes start like a BMP file.
bool is_bmp(const uint8_t* bytes, size_t size);
// Decodes a PNG file; depth 32 when it carries alpha (or a transparency chunk), else 24.
bool decode_png(const uint8_t* bytes, size_t size, Picture& out);
// Decodes a JPEG file (grey, colour or CMYK) into a depth 24 picture.
bool decode_jpeg(const uint8_t* bytes, size_t size, Picture& out);
// Decodes a BMP file: 1/4/8/16/24/32 bits, RLE4/RLE8, bit fields, bottom-up and top-down.
bool decode_bmp(const uint8_t* bytes, size_t size, Picture& out);
