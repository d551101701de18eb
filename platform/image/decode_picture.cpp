// Picks the decoder by the bytes' signature.
#include "platform/image/picture_codecs.h"

bool decode_picture(const void* bytes, size_t size, Picture& out) {
    out = Picture{};
    if (bytes == nullptr) return false;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    if (is_png(b, size)) return decode_png(b, size, out);
    if (is_jpeg(b, size)) return decode_jpeg(b, size, out);
    if (is_bmp(b, size)) return decode_bmp(b, size, out);
    return false;
}
