// PNG through libpng's simplified reader; BMP (1, 4, 8, 24 and 32 bits, uncompressed) by hand,
// with every size checked against the bytes present before anything is allocated.
#include "uninstaller/picture_decode.hpp"

#include <cstdint>
#include <cstring>
#include <png.h>

namespace {

// Largest side accepted; the window picture is small, this only stops absurd headers.
const int64_t max_side = 16384;
// Caps the pixel count at 16 Mi, which is 64 MiB of RGBA, even when both sides are under max_side.
const int64_t max_pixels = 16 * 1024 * 1024;

// Works in 64 bits, so width times height cannot overflow for sides up to max_side; zero and
// negative sides are refused.
bool sizes_acceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= max_side && height <= max_side &&
           width * height <= max_pixels;
}

// Reads the header first, so the size check runs before the pixel buffer is allocated.
bool decode_png(std::string_view bytes, RgbaPicture& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (!sizes_acceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // libpng converts any colour type to 8-bit RGBA, so the buffer holds 4 bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.assign(PNG_IMAGE_SIZE(image), 0);
    // A row stride of 0 means rows packed one after another; on failure the picture is emptied so
    // no half-filled pixels are returned.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        picture = RgbaPicture{};
        return false;
    }
    return true;
}

// Little-endian read; the caller must already have checked that four bytes lie at the offset.
uint32_t le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}

bool decode_bmp(std::string_view b, RgbaPicture& picture) {
    // 54 bytes are the 14-byte file header plus the smallest, 40-byte, info header; every fixed
    // field read below lies inside them.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
    uint32_t data_offset = le32(b, 10);
    uint32_t header_size = le32(b, 14);
    // The whole info header must fit in the file, because the palette offset is built from it.
    if (header_size < 40 || header_size > b.size() - 14) return false;
    int64_t width = static_cast<int32_t>(le32(b, 18));
    int64_t height = static_cast<int32_t>(le32(b, 22));
    int bits = le16(b, 28);
    uint32_t compression = le32(b, 30);
    // A negative height marks rows stored from the top; a positive height stores them from the
    // bottom.
    bool top_down = height < 0;
    if (top_down) height = -height;
    if (!sizes_acceptable(width, height)) return false;
    // Besides uncompressed data, only 32-bit bitfields data is accepted.
    bool bitfields32 = compression == 3 && bits == 32;
    if (compression != 0 && !bitfields32) return false;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

    // The palette (BGRX entries) sits right after the info header.
    uint32_t colours_used = le32(b, 46);
    // A zero count means the full palette for the depth: 16 entries at 4 bits, 256 at 8.
    uint64_t palette_entries = bits <= 8 ? (colours_used ? colours_used : 1u << bits) : 0;
    uint64_t palette_at = 14 + static_cast<uint64_t>(header_size);
    // The palette, 4 bytes an entry, must lie inside the file, so every palette read below stays
    // in bounds.
    if (palette_entries > 256 || palette_at + palette_entries * 4 > b.size()) return false;

    // Rows are padded to whole 32-bit words: 3 pixels at 24 bits take 72 bits, rounded up to 96, a
    // stride of 12 bytes.
    uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
    // Checking data_offset first keeps the subtraction from wrapping; together the two tests
    // ensure every row read below exists.
    if (data_offset > b.size() || stride * height > b.size() - data_offset) return false;

    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.assign(static_cast<size_t>(width * height * 4), 0);
    for (int64_t y = 0; y < height; ++y) {
        // Output rows always run from the top; for a bottom-up file, output row 0 comes from the
        // last stored row.
        int64_t source_row = top_down ? y : height - 1 - y;
        size_t row = data_offset + static_cast<size_t>(source_row * stride);
        unsigned char* out = picture.pixels.data() + y * width * 4;
        for (int64_t x = 0; x < width; ++x, out += 4) {
            unsigned char blue, green, red;
            if (bits >= 24) {
                // At 32 bits the fourth byte of each pixel is skipped; alpha is set opaque below.
                size_t at = row + static_cast<size_t>(x * (bits / 8));
                blue = b[at];
                green = b[at + 1];
                red = b[at + 2];
            } else {
                uint64_t bit = static_cast<uint64_t>(x) * bits;
                unsigned char byte = b[row + bit / 8];
                // Pixels fill each byte from its high bits: at 4 bits, pixel 0 is the high nibble
                // (shift 4) and pixel 1 the low one (shift 0).
                unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // An index beyond a short palette falls back to entry 0 instead of reading past
                // the palette.
                if (index >= palette_entries) index = 0;
                size_t at = palette_at + index * 4;
                blue = b[at];
                green = b[at + 1];
                red = b[at + 2];
            }
            out[0] = red;
            out[1] = green;
            out[2] = blue;
            out[3] = 255;
        }
    }
    return true;
}

} // namespace

// The picture is emptied first, so after a false return it holds no pixels.
bool decode_picture(std::string_view bytes, RgbaPicture& picture) {
    picture = RgbaPicture{};
    static const char png_signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    // Anything without the PNG signature is tried as a BMP, which refuses it unless it starts with
    // BM.
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png_signature, 8) == 0) {
        return decode_png(bytes, picture);
    }
    return decode_bmp(bytes, picture);
}
