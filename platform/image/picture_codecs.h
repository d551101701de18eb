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

// How decode_jpeg_scaled ended.
enum class JpegEnd { Done, Damaged, EndedEarly, NoMemory };
// Decodes a JPEG file scaled down by libjpeg's DCT scaling (1/8 to 1) to the smallest size whose
// shorter side (longer side when by_shorter is false) still has at least side pixels, so a large
// photo is never held whole. full_width and full_height get the size the file holds once its
// header is read. Unlike decode_jpeg, data that runs out is EndedEarly (libjpeg would fill the
// rest with grey); out is left empty on any result but Done.
JpegEnd decode_jpeg_scaled(const uint8_t* bytes, size_t size, int side, bool by_shorter,
                           Picture& out, int& full_width, int& full_height);
// Decodes a BMP file: 1/4/8/16/24/32 bits, RLE4/RLE8, bit fields, bottom-up and top-down.
bool decode_bmp(const uint8_t* bytes, size_t size, Picture& out);
