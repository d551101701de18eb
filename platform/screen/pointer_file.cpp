// Windows cursor and icon files: a directory of pictures, each either a device-independent
// bitmap (colour bits then a one-bit AND mask, the height counting both) or a whole PNG file.
#include "platform/screen/pointer_file.h"
#include "platform/image/picture.h"
#include "platform/util/little_endian.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// The directory starts with a 16-bit zero, the 16-bit file type and the 16-bit entry count;
// entries of 16 bytes follow it.
constexpr size_t directory_size = 6;
constexpr size_t entry_size = 16;
// A count above this is refused before any entry is read, which bounds the entry table at 4096
// bytes.
constexpr int max_entries = 256;
constexpr int icon_type = 1;
constexpr int cursor_type = 2;
// A picture whose bytes begin with this PNG signature is decoded as a whole PNG file; any other
// picture is read as a bitmap.
constexpr uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Bounds-checked little-endian reads from one span of bytes.
struct Bytes {
    const uint8_t* data;
    size_t size;

    // Written as count <= size - offset after offset <= size so that offset + count cannot wrap;
    // e.g. size 10, offset 8, count 3 gives 3 <= 2, false.
    bool has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    // The readers check nothing themselves; each caller proves the range with has() first.
    uint32_t u8(size_t offset) const { return data[offset]; }
    uint32_t u16(size_t offset) const { return read16(data + offset); }
    uint32_t u32(size_t offset) const { return read32(data + offset); }
};

// One directory entry: bit_count is only read for icons and the hot spot only for cursors, so the
// other stays 0; offset and size locate the picture's bytes in the file.
struct Entry {
    int width = 0, height = 0, bit_count = 0;
    int hot_x = 0, hot_y = 0;
    size_t offset = 0, size = 0;
};

// Stored bytes are blue, green, red; the word gets red in the low byte and alpha 0.
uint32_t bgr_word(const uint8_t* p) {
    return p[2] | (p[1] << 8) | (p[0] << 16);
}

// Besides decoding, refuses pictures over max_pointer_side or whose pixel count differs from width
// x height, so later indexing stays in range.
bool decode_png(Bytes bytes, PointerPicture& out) {
    Picture picture;
    if (!decode_picture(bytes.data, bytes.size, picture)) return false;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > max_pointer_side ||
        picture.height > max_pointer_side ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        return false;
    out.width = picture.width;
    out.height = picture.height;
    out.pixels = std::move(picture.pixels);
    return true;
}

// Reads the 40-byte bitmap header fields and accepts only uncompressed pictures; a longer header
// is skipped, since the palette starts at header_size.
bool decode_bitmap(Bytes bytes, PointerPicture& out) {
    if (!bytes.has(0, 40)) return false;
    const uint32_t header_size = bytes.u32(0);
    const int32_t width = static_cast<int32_t>(bytes.u32(4));
    const int32_t stored_height = static_cast<int32_t>(bytes.u32(8));
    const uint32_t bit_count = bytes.u16(14);
    const uint32_t compression = bytes.u32(16);
    const uint32_t colours_used = bytes.u32(32);
    if (header_size < 40 || !bytes.has(0, header_size) || compression != 0) return false;
    // std::abs(INT32_MIN) would overflow.
    if (stored_height == INT32_MIN) return false;
    // The stored height counts the colour bits and the AND mask.
    const int height = std::abs(stored_height) / 2;
    // A negative height stores the top row first; otherwise the bottom row comes first.
    const bool top_down = stored_height < 0;
    if (width <= 0 || width > max_pointer_side || height <= 0 || height > max_pointer_side)
        return false;
    if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 24 && bit_count != 32)
        return false;

    size_t palette_count = 0;
    if (bit_count <= 8) {
        // 0 colours used means the full palette, e.g. 16 entries (64 bytes) at 4 bits; more than
        // that is refused.
        palette_count = colours_used ? colours_used : (1u << bit_count);
        if (palette_count > (1u << bit_count)) return false;
    }
    const size_t palette_offset = header_size;
    if (!bytes.has(palette_offset, palette_count * 4)) return false;
    const size_t colour_offset = palette_offset + palette_count * 4;
    // Rows are padded to whole 4-byte words: width 5 at 24 bits is 120 bits, (120 + 31) / 32 * 4 =
    // 16 bytes.
    const size_t colour_stride = (static_cast<size_t>(width) * bit_count + 31) / 32 * 4;
    if (!bytes.has(colour_offset, colour_stride * height)) return false;
    const size_t mask_offset = colour_offset + colour_stride * height;
    const size_t mask_stride = (static_cast<size_t>(width) + 31) / 32 * 4;
    // The mask may be missing; then no pixel is masked.
    const bool has_mask = bytes.has(mask_offset, mask_stride * height);

    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    bool any_alpha = false;
    for (int y = 0; y < height; ++y) {
        const size_t stored_row = top_down ? y : height - 1 - y;
        const uint8_t* row = bytes.data + colour_offset + stored_row * colour_stride;
        const uint8_t* mask = bytes.data + mask_offset + stored_row * mask_stride;
        for (int x = 0; x < width; ++x) {
            uint32_t colour = 0;
            uint32_t alpha = 255;
            if (bit_count == 32) {
                colour = bgr_word(row + x * 4);
                alpha = row[x * 4 + 3];
                any_alpha = any_alpha || alpha != 0;
            } else if (bit_count == 24) {
                colour = bgr_word(row + x * 3);
            } else {
                const size_t bit = static_cast<size_t>(x) * bit_count;
                const uint32_t index =
                    (row[bit / 8] >> (8 - bit_count - bit % 8)) & ((1u << bit_count) - 1);
                if (index < palette_count)
                    colour = bgr_word(bytes.data + palette_offset + index * 4);
            }
            // 32-bit pixels take their own alpha, so the mask only matters below when every alpha
            // is 0.
            if (bit_count != 32 && has_mask && ((mask[x / 8] >> (7 - x % 8)) & 1)) {
                // A masked pixel with colour would invert the screen; it is shown black.
                alpha = colour ? 255 : 0;
                colour = 0;
            }
            out.pixels[static_cast<size_t>(y) * width + x] = colour | (alpha << 24);
        }
    }
    // Old 32-bit pictures leave alpha at 0 and rely on the AND mask.
    if (bit_count == 32 && !any_alpha) {
        // Alpha is rebuilt from the mask alone; without a mask every pixel becomes opaque.
        for (int y = 0; y < height; ++y) {
            const size_t stored_row = top_down ? y : height - 1 - y;
            const uint8_t* mask = bytes.data + mask_offset + stored_row * mask_stride;
            for (int x = 0; x < width; ++x) {
                const bool masked = has_mask && ((mask[x / 8] >> (7 - x % 8)) & 1);
                uint32_t& p = out.pixels[static_cast<size_t>(y) * width + x];
                p = (p & 0x00FFFFFFu) | (masked ? 0u : 0xFF000000u);
            }
        }
    }
    return true;
}

// The picture's bytes must lie inside the file; a bad offset or size only fails this entry.
bool decode_entry(Bytes file, const Entry& e, PointerPicture& out) {
    if (!file.has(e.offset, e.size)) return false;
    Bytes bytes{file.data + e.offset, e.size};
    bool ok = bytes.has(0, sizeof png_signature) &&
                      std::memcmp(bytes.data, png_signature, sizeof png_signature) == 0
                  ? decode_png(bytes, out)
                  : decode_bitmap(bytes, out);
    if (!ok) return false;
    // The directory's hot spot may lie outside the decoded picture, so it is clamped; both
    // decoders give a side of at least 1, so the bounds are ordered.
    out.hot_x = std::clamp(e.hot_x, 0, out.width - 1);
    out.hot_y = std::clamp(e.hot_y, 0, out.height - 1);
    return true;
}

} // namespace

bool parse_pointer_file(const uint8_t* data, size_t size, PointerPicture& out) {
    // Reset first so that every false return leaves out empty.
    out = PointerPicture{};
    if (!data) return false;
    Bytes file{data, size};
    if (!file.has(0, directory_size) || file.u16(0) != 0) return false;
    const int type = static_cast<int>(file.u16(2));
    const int count = static_cast<int>(file.u16(4));
    if ((type != icon_type && type != cursor_type) || count < 1 || count > max_entries)
        return false;
    // The whole entry table must fit before the unchecked reads below.
    if (!file.has(directory_size, entry_size * count)) return false;

    std::vector<Entry> entries;
    for (int i = 0; i < count; ++i) {
        const size_t at = directory_size + entry_size * i;
        Entry e;
        // A stored 0 means 256.
        e.width = file.u8(at) ? static_cast<int>(file.u8(at)) : 256;
        e.height = file.u8(at + 1) ? static_cast<int>(file.u8(at + 1)) : 256;
        if (type == cursor_type) {
            e.hot_x = static_cast<int>(file.u16(at + 4));
            e.hot_y = static_cast<int>(file.u16(at + 6));
        } else {
            e.bit_count = static_cast<int>(file.u16(at + 6));
        }
        // Neither value is checked here; decode_entry checks them against the file.
        e.size = file.u32(at + 8);
        e.offset = file.u32(at + 12);
        entries.push_back(e);
    }
    // The largest picture first, the deepest among equals; the first that decodes is taken.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Sizes come from the directory, not the decoded pictures; at most 256 x 256, so the
        // product fits an int, and stable_sort keeps file order among equal entries.
        if (a.width * a.height != b.width * b.height)
            return a.width * a.height > b.width * b.height;
        return a.bit_count > b.bit_count;
    });
    for (const Entry& e : entries) {
        PointerPicture picture;
        if (decode_entry(file, e, picture)) {
            out = std::move(picture);
            return true;
        }
    }
    // No entry decoded.
    return false;
}
