// Fuzzes the PNG and JPEG decoders that read the pictures of any player's deck: any bytes must
// give false or a picture whose pixel count matches its size, never a read outside the buffer
// (AddressSanitizer watches); the scaled JPEG decode keeps within the file's own size. Both are
// also run as the deck tool runs them, reading the colour profile and chunks.
#include "platform/image/picture_codecs.h"

#include <cstdlib>

namespace {

void check(const Picture& picture, int depth_without_alpha) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) ||
        (picture.depth != depth_without_alpha && picture.depth != 32))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Picture picture;
    if (is_png(data, size)) {
        if (decode_png(data, size, picture))
            check(picture, 24);
        else if (!picture.pixels.empty())
            std::abort();
        // The colour chunks read and left out, as the deck tool decodes its photos.
        PictureColour colour;
        if (decode_png_as_stored(data, size, picture, colour))
            check(picture, 24);
        else if (!picture.pixels.empty())
            std::abort();
    }
    if (is_jpeg(data, size)) {
        if (decode_jpeg(data, size, picture)) check(picture, 24);
        // The side the deck tool asks for comes from the card size; here from the last byte.
        const int side = 1 + data[size - 1];
        Picture scaled;
        int full_width = 0, full_height = 0;
        PictureColour colour;
        const JpegEnd end = decode_jpeg_scaled(data, size, side, size % 2 == 0, scaled, full_width,
                                               full_height, &colour);
        if (end != JpegEnd::Done) {
            if (!scaled.pixels.empty()) std::abort();
        } else {
            check(scaled, 24);
            if (scaled.width > full_width || scaled.height > full_height) std::abort();
        }
    }
    return 0;
}
