// BMP reader: Windows and OS/2 bitmap files with 1/2/4/8-bit palettes, 16/24/32-bit colour,
// bit-field masks, RLE4/RLE8 compression, bottom-up and top-down row order, and embedded PNG or
// JPEG data. Every read is checked against the buffer's end; malformed files give false.
#include "platform/image/picture_codecs.h"
#include "platform/util/little_endian.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t compression_rgb = 0;
constexpr uint32_t compression_rle8 = 1;
constexpr uint32_t compression_rle4 = 2;
constexpr uint32_t compression_bit_fields = 3;
constexpr uint32_t compression_jpeg = 4;
constexpr uint32_t compression_png = 5;
constexpr uint32_t compression_alpha_bit_fields = 6;
constexpr size_t file_header_size = 14;
// Run-length pictures up to this size are accepted whatever their data's length; larger ones
// need at least one byte of data per rle_pixels_per_byte pixels.
constexpr uint64_t rle_free_pixels = uint64_t(1) << 20;
constexpr uint64_t rle_pixels_per_byte = 1024;

struct BmpLayout {
    int64_t width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    uint32_t compression = compression_rgb;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha
    std::vector<uint32_t> palette;    // colour words, opaque
    size_t pixel_offset = 0;
};

// One channel of a bit-field pixel, scaled to 0..255; an empty mask reads as `empty`.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
};

Channel make_channel(uint32_t mask) {
    Channel c;
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    return c;
}

uint32_t channel_value(const Channel& c, uint32_t pixel, uint32_t empty) {
    if (c.mask == 0) return empty;
    uint64_t v = (pixel & c.mask) >> c.shift;
    return uint32_t((v * 255 + c.max / 2) / c.max);
}

bool parse_layout(const uint8_t* d, size_t size, BmpLayout& bmp) {
    if (size < file_header_size + 12) return false;
    uint32_t header_size = read32(d + 14);
    if (header_size < 12 || header_size > size - file_header_size) return false;
    bmp.pixel_offset = read32(d + 10);
    const uint8_t* h = d + file_header_size;
    size_t palette_entry = 4;
    size_t palette_count = 0;
    bool os2_v2 = false;
    if (header_size == 12) { // OS/2 1.x core header: 16-bit sizes, 3-byte palette entries
        bmp.width = read16(h + 4);
        bmp.height = read16(h + 6);
        bmp.bits = read16(h + 10);
        palette_entry = 3;
    } else {
        if (header_size < 16) return false;
        // Fields the header is too short to hold read as zero (OS/2 2.x headers may be cut).
        uint8_t full[124] = {};
        std::memcpy(full, h, header_size < sizeof full ? header_size : sizeof full);
        os2_v2 = header_size != 40 && header_size != 52 && header_size != 56 &&
                 header_size != 108 && header_size != 124;
        bmp.width = int32_t(read32(full + 4));
        bmp.height = int32_t(read32(full + 8));
        bmp.bits = read16(full + 14);
        bmp.compression = read32(full + 16);
        palette_count = read32(full + 32);
        if (os2_v2 && bmp.compression != compression_rgb && bmp.compression != compression_rle8 &&
            bmp.compression != compression_rle4)
            return false; // OS/2 reuses 3 and 4 for Huffman and RLE24, which we do not read
        if (bmp.compression == compression_bit_fields ||
            bmp.compression == compression_alpha_bit_fields) {
            int count = bmp.compression == compression_alpha_bit_fields ? 4 : 3;
            if (header_size >= 52) {
                for (int i = 0; i < 4; ++i) bmp.masks[i] = read32(full + 40 + 4 * i);
                if (header_size < 56 && count == 3) bmp.masks[3] = 0;
            } else {
                // Masks follow a short header and precede the palette.
                size_t at = file_header_size + header_size;
                if (size - at < size_t(4 * count)) return false;
                for (int i = 0; i < count; ++i) bmp.masks[i] = read32(d + at + 4 * i);
                header_size += 4 * count;
            }
        }
    }
    if (bmp.width <= 0 || bmp.height == 0) return false;
    if (bmp.height < 0) {
        bmp.top_down = true;
        bmp.height = -bmp.height;
    }
    if (uint64_t(bmp.width) * uint64_t(bmp.height) > max_picture_pixels) return false;
    if (bmp.pixel_offset >= size) return false;

    switch (bmp.compression) {
    case compression_rgb:
        if (bmp.bits != 1 && bmp.bits != 2 && bmp.bits != 4 && bmp.bits != 8 && bmp.bits != 16 &&
            bmp.bits != 24 && bmp.bits != 32)
            return false;
        break;
    case compression_rle8:
        if (bmp.bits != 8 || bmp.top_down) return false;
        break;
    case compression_rle4:
        if (bmp.bits != 4 || bmp.top_down) return false;
        break;
    case compression_bit_fields:
    case compression_alpha_bit_fields:
        if (bmp.bits != 16 && bmp.bits != 32) return false;
        break;
    case compression_jpeg:
    case compression_png:
        return true;
    default:
        return false;
    }

    if (bmp.bits <= 8) {
        size_t limit = size_t(1) << bmp.bits;
        if (palette_count == 0 || palette_count > limit) palette_count = limit;
        size_t at = file_header_size + header_size;
        bmp.palette.assign(limit, 0xFF000000u);
        for (size_t i = 0; i < palette_count; ++i) {
            size_t entry = at + i * palette_entry;
            if (entry + 3 > size) break; // entries the file lacks stay black
            const uint8_t* p = d + entry;
            bmp.palette[i] =
                uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | 0xFF000000u;
        }
    } else if (bmp.compression == compression_rgb) {
        if (bmp.bits == 16) {
            bmp.masks[0] = 0x7C00;
            bmp.masks[1] = 0x03E0;
            bmp.masks[2] = 0x001F;
        } else {
            bmp.masks[0] = 0x00FF0000;
            bmp.masks[1] = 0x0000FF00;
            bmp.masks[2] = 0x000000FF;
            // Plain 32-bit files keep alpha in the top byte when they use it at all.
            if (bmp.bits == 32) bmp.masks[3] = 0xFF000000;
        }
    }
    return true;
}

void start_picture(const BmpLayout& bmp, Picture& out) {
    out.width = int(bmp.width);
    out.height = int(bmp.height);
    out.depth = 24;
    out.pixels.assign(size_t(bmp.width) * size_t(bmp.height), 0xFF000000u);
}

size_t output_row(const BmpLayout& bmp, int64_t file_row) {
    return size_t(bmp.top_down ? file_row : bmp.height - 1 - file_row);
}

// A file whose alpha is zero everywhere was written without meaning alpha: it stays opaque.
void settle_alpha(Picture& out, bool has_alpha) {
    if (!has_alpha) return;
    bool any = false;
    for (uint32_t p : out.pixels) {
        if (p >> 24) {
            any = true;
            break;
        }
    }
    if (any) {
        out.depth = 32;
    } else {
        for (uint32_t& p : out.pixels) p |= 0xFF000000u;
    }
}

bool read_uncompressed(const uint8_t* d, size_t size, const BmpLayout& bmp, Picture& out) {
    uint64_t row_bits = uint64_t(bmp.width) * uint64_t(bmp.bits);
    uint64_t stride = (row_bits + 31) / 32 * 4;
    uint64_t last_row = (row_bits + 7) / 8;
    uint64_t needed = stride * uint64_t(bmp.height - 1) + last_row;
    if (needed > size - bmp.pixel_offset) return false;
    start_picture(bmp, out);
    Channel ch[4];
    for (int i = 0; i < 4; ++i) ch[i] = make_channel(bmp.masks[i]);
    int bytes_per_pixel = bmp.bits / 8;
    for (int64_t y = 0; y < bmp.height; ++y) {
        const uint8_t* row = d + bmp.pixel_offset + size_t(stride) * size_t(y);
        uint32_t* dst = out.pixels.data() + output_row(bmp, y) * size_t(bmp.width);
        if (bmp.bits <= 8) {
            uint32_t index_mask = (1u << bmp.bits) - 1;
            for (int64_t x = 0; x < bmp.width; ++x) {
                uint64_t bit = uint64_t(x) * uint64_t(bmp.bits);
                uint32_t index = (row[bit / 8] >> (8 - bmp.bits - bit % 8)) & index_mask;
                dst[x] = bmp.palette[index];
            }
        } else if (bmp.bits == 24) {
            for (int64_t x = 0; x < bmp.width; ++x) {
                const uint8_t* p = row + 3 * x;
                dst[x] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | 0xFF000000u;
            }
        } else {
            for (int64_t x = 0; x < bmp.width; ++x) {
                const uint8_t* p = row + bytes_per_pixel * x;
                uint32_t v = bytes_per_pixel == 2 ? read16(p) : read32(p);
                dst[x] = channel_value(ch[0], v, 0) | channel_value(ch[1], v, 0) << 8 |
                         channel_value(ch[2], v, 0) << 16 | channel_value(ch[3], v, 255) << 24;
            }
        }
    }
    settle_alpha(out, bmp.bits > 8 && bmp.masks[3] != 0);
    return true;
}

// Run-length data: pairs of count and value, or an escape (0) followed by end of line (0), end
// of picture (1), a position jump (2, dx, dy) or a literal run. Pixels the data skips keep the
// palette's first colour.
bool read_rle(const uint8_t* d, size_t size, const BmpLayout& bmp, Picture& out) {
    // Runs cover at most 255 pixels per 2 bytes; a picture far larger than its data could
    // describe that way is refused before its pixels are allocated.
    uint64_t data = size - bmp.pixel_offset;
    uint64_t pixels = uint64_t(bmp.width) * uint64_t(bmp.height);
    if (pixels > rle_free_pixels && pixels > data * rle_pixels_per_byte) return false;
    start_picture(bmp, out);
    for (uint32_t& p : out.pixels) p = bmp.palette[0];
    bool four = bmp.compression == compression_rle4;
    size_t pos = bmp.pixel_offset;
    int64_t x = 0, y = 0;
    auto put = [&](uint32_t index) {
        if (x < bmp.width && y < bmp.height)
            out.pixels[output_row(bmp, y) * size_t(bmp.width) + size_t(x)] = bmp.palette[index];
        ++x;
    };
    while (y < bmp.height) {
        if (size - pos < 2) return false; // data ended without an end-of-picture mark
        uint32_t count = d[pos], value = d[pos + 1];
        pos += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count && x < bmp.width; ++i)
                put(four ? (i % 2 ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (size - pos < 2) return false;
            x += d[pos];
            y += d[pos + 1];
            pos += 2;
        } else {
            size_t bytes = four ? (value + 1) / 2 : value;
            size_t padded = (bytes + 1) & ~size_t(1);
            if (size - pos < padded) return false;
            for (uint32_t i = 0; i < value; ++i) {
                uint32_t b = d[pos + (four ? i / 2 : i)];
                put(four ? (i % 2 ? b & 15 : b >> 4) : b);
            }
            pos += padded;
        }
    }
    return true;
}

} // namespace

bool is_bmp(const uint8_t* bytes, size_t size) {
    return size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool decode_bmp(const uint8_t* bytes, size_t size, Picture& out) {
    out = Picture{};
    BmpLayout bmp;
    if (!is_bmp(bytes, size) || !parse_layout(bytes, size, bmp)) return false;
    bool ok = false;
    if (bmp.compression == compression_png || bmp.compression == compression_jpeg) {
        const uint8_t* inner = bytes + bmp.pixel_offset;
        size_t inner_size = size - bmp.pixel_offset;
        ok = bmp.compression == compression_png
                 ? is_png(inner, inner_size) && decode_png(inner, inner_size, out)
                 : is_jpeg(inner, inner_size) && decode_jpeg(inner, inner_size, out);
    } else if (bmp.compression == compression_rle4 || bmp.compression == compression_rle8) {
        ok = read_rle(bytes, size, bmp, out);
    } else {
        ok = read_uncompressed(bytes, size, bmp, out);
    }
    if (!ok) out = Picture{};
    return ok;
}
