// Pictures for the deck tests, written by the tests themselves with libpng and libjpeg: every
// PNG colour type the tool accepts (RGB, grey, palette, 16-bit, alpha) and JPEGs with an EXIF
// orientation tag; and the members of a data pack for building damaged packs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The colour of the picture at (x, y).
using Painter = std::function<Rgba(int x, int y)>;

enum class PngKind {
    Rgb,       // 8-bit colour
    Grey,      // 8-bit grey levels (the painter's red part)
    Palette,   // 8-bit palette of at most 256 colours
    Rgb16,     // 16 bits per colour part, without gamma chunks
    RgbaAlpha, // 8-bit colour with alpha
};

// Writes a PNG of the kind; true on success.
bool write_png(const std::string& path, int width, int height, PngKind kind, const Painter& paint);
// Writes a JPEG (quality 95) with an EXIF block holding the orientation when it is not 0;
// progressive when asked.
bool write_jpeg(const std::string& path, int width, int height, const Painter& paint,
                int orientation = 0, bool progressive = false);
// Writes a CMYK JPEG (quality 95) of the painter's colours made into ink plainly (black is what
// the brightest part lacks): Adobe's inverted values with its marker, or plain values without.
bool write_cmyk_jpeg(const std::string& path, int width, int height, const Painter& paint,
                     bool adobe);
// Writes an ICC profile of the Display P3 colour space (P3 primaries, D65, the sRGB curve), as
// phones tag their photos, made with Little CMS.
bool write_display_p3_profile(const std::string& path);
// The PNG bytes with the chunks (type, data) put right after the header chunk.
std::vector<uint8_t>
with_png_chunks(const std::vector<uint8_t>& png,
                const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks);
// PNG bytes of an RGB picture (for members of damaged packs).
std::vector<uint8_t> png_bytes(int width, int height, const Painter& paint);
// Every member of a compressed data pack by name, uncompressed; empty when it cannot be read.
std::map<std::string, std::vector<uint8_t>> pack_members(const std::string& path);
// The member names of a compressed data pack in pack order.
std::vector<std::string> pack_member_names(const std::string& path);
