// Picks the decoder by the bytes' signature. A picture whose pixels do not fit in memory is
// one that cannot be decoded: false, never an exception.
#include "platform/image/picture_codecs.h"

#include <new>

bool decode_picture(const void* bytes, size_t size, Picture& out) {
    out = Picture{};
    if (bytes == nullptr) return false;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    try {
        bool ok = false;
        if (is_png(b, size))
            ok = decode_png(b, size, out);
        else if (is_jpeg(b, size))
            ok = decode_jpeg(b, size, out);
        else if (is_bmp(b, size))
            ok = decode_bmp(b, size, out);
        if (!ok) out = Picture{};
        return ok;
    } catch (const std::bad_alloc&) {
        out = Picture{};
        return false;
    }
}
