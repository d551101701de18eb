// Fuzzes the BMP reader: any bytes must give false or a picture whose pixel count matches its
// size, never a read outside the buffer (AddressSanitizer watches) or an oversized allocation.
#include "platform/image/picture_codecs.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Picture picture;
    if (!decode_bmp(data, size, picture)) {
        if (!picture.pixels.empty()) std::abort();
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) ||
        (picture.depth != 24 && picture.depth != 32))
        std::abort();
    if (picture.depth == 24)
        for (uint32_t p : picture.pixels)
            if (p >> 24 != 255) std::abort();
    return 0;
}
