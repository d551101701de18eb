// Decoding a deck's picture files: JPEGs through the platform's scaled decoder, which decodes a
// 108-megapixel photo at an eighth of its side without ever holding it whole and refuses a file
// whose data runs out; PNGs whole, after their header says they are not too large.
#include "tools/deck/photo_decode.h"

#include "platform/image/picture_codecs.h"
#include "tools/deck/byte_order.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

std::string megapixels(uint64_t pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(pixels) / 1e6);
    return text;
}

} // namespace

bool decode_photo(const uint8_t* bytes, size_t size, int side, bool by_shorter, DecodedPhoto& out,
                  std::string& error) {
    out = DecodedPhoto{};
    const char* const damaged = "is not a PNG or JPEG picture, or it is damaged";
    PictureColour colour;
    if (is_jpeg(bytes, size)) {
        switch (decode_jpeg_scaled(bytes, size, side, by_shorter, out.picture, out.full_width,
                                   out.full_height, &colour)) {
        case JpegEnd::Done:
            break;
        case JpegEnd::EndedEarly:
            error = "ends early: the file is incomplete";
            return false;
        case JpegEnd::NoMemory:
            error = "cannot be decoded: not enough memory";
            if (out.full_width > 0)
                error += " for its " + std::to_string(out.full_width) + " x " +
                         std::to_string(out.full_height) + " pixels";
            return false;
        case JpegEnd::Damaged:
            error = damaged;
            return false;
        }
        out.colours = convert_to_srgb(out.picture, colour);
        return true;
    }
    if (is_png(bytes, size)) {
        // The size in the header chunk tells a picture too large before any memory is taken.
        if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
            const uint64_t w = big32(bytes + 16), h = big32(bytes + 20);
            if (w * h > max_picture_pixels) {
                error = "is a PNG picture of " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels (" + megapixels(w * h) +
                        " megapixels); a PNG picture can have at most " +
                        megapixels(max_picture_pixels) +
                        " megapixels: save it smaller, or as a JPEG";
                return false;
            }
        }
        bool decoded = false;
        try {
            decoded = decode_png_as_stored(bytes, size, out.picture, colour);
        } catch (const std::bad_alloc&) {
            decoded = false;
        }
        if (!decoded) {
            out.picture = Picture{};
            error = damaged;
            return false;
        }
        out.full_width = out.picture.width;
        out.full_height = out.picture.height;
        out.colours = convert_to_srgb(out.picture, colour);
        return true;
    }
    error = damaged;
    return false;
}
