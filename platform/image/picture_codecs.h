// The picture decoders behind decode_picture, one per format, each safe on any input: it never
// reads past size and returns false (out left empty) for bytes it cannot decode. When memory
// runs out they may throw std::bad_alloc, which decode_picture turns into false.
#pragma once

#include "platform/image/picture.h"

#include <cstddef>
#include <cstdint>

// Largest picture accepted by any decoder, in pixels (a 16384 x 4096 picture, 256 MiB decoded).
constexpr uint64_t max_picture_pixels = uint64_t(1) << 26;
// Most memory libjpeg may take for one decode. A progressive JPEG keeps the coefficients of its
// whole picture at full size, however small it is decoded; a few hundred bytes may claim
// gigabytes. 1 GiB holds those of a 170-megapixel photo with full colour detail.
constexpr long max_jpeg_decoder_bytes = 1L << 30;

// What a picture file says about its colours, for a reader that converts them to sRGB.
struct PictureColour {
    std::vector<uint8_t> icc;     // the embedded ICC profile (JPEG APP2 markers joined, PNG iCCP)
    bool damaged_profile = false; // a PNG iCCP chunk whose profile cannot be inflated
    bool grey = false; // the file holds grey levels (the pixels carry them in R, G and B)
    // The pixels hold the JPEG's CMYK values (C in bits 0-7, M, Y, K in bits 24-31) for the
    // CMYK profile in icc; Adobe's inverted values (0 full ink) when cmyk_inverted.
    bool cmyk = false, cmyk_inverted = false;
    // PNG colour chunks: sRGB; gAMA (the file gamma, 0.45455 for 1/2.2; 0 when absent); cHRM
    // (white, red, green, blue x and y) when has_chromaticities.
    bool srgb = false;
    double gamma = 0;
    bool has_chromaticities = false;
    double chromaticities[8] = {};
};

// The colour word of CMYK values without a profile (inverted: Adobe's, 0 full ink).
uint32_t cmyk_colour(uint8_t c, uint8_t m, uint8_t y, uint8_t k, bool inverted);
// True when the bytes start like a PNG file.
bool is_png(const uint8_t* bytes, size_t size);
// True when the bytes start like a JPEG file.
bool is_jpeg(const uint8_t* bytes, size_t size);
// True when the bytes start like a BMP file.
bool is_bmp(const uint8_t* bytes, size_t size);
// Decodes a PNG file; depth 32 when it carries alpha (or a transparency chunk), else 24.
bool decode_png(const uint8_t* bytes, size_t size, Picture& out);
// Decodes a PNG file with its values as stored, untouched by its colour chunks, and reads those
// chunks (iCCP, sRGB, gAMA, cHRM) into colour; false (out left empty) as decode_png.
bool decode_png_as_stored(const uint8_t* bytes, size_t size, Picture& out, PictureColour& colour);
// Decodes a JPEG file (grey, colour or CMYK) into a depth 24 picture.
bool decode_jpeg(const uint8_t* bytes, size_t size, Picture& out);

// How decode_jpeg_scaled ended: NoMemory also when the file would need more than
// max_jpeg_decoder_bytes.
enum class JpegEnd { Done, Damaged, EndedEarly, NoMemory };
// Decodes a JPEG file scaled down by libjpeg's DCT scaling (1/8 to 1) to the smallest size whose
// shorter side (longer side when by_shorter is false) still has at least side pixels, so a large
// photo's pixels are never held whole. full_width and full_height get the size the file holds once
// its header is read. Unlike decode_jpeg, data that runs out is EndedEarly (libjpeg would fill the
// rest with grey); out is left empty on any result but Done. With colour, the embedded ICC
// profile is read into it, and a CMYK JPEG with a CMYK profile keeps its CMYK values for it.
JpegEnd decode_jpeg_scaled(const uint8_t* bytes, size_t size, int side, bool by_shorter,
                           Picture& out, int& full_width, int& full_height,
                           PictureColour* colour = nullptr);
// Decodes a BMP file: 1/4/8/16/24/32 bits, RLE4/RLE8, bit fields, bottom-up and top-down.
bool decode_bmp(const uint8_t* bytes, size_t size, Picture& out);
