// Feeds arbitrary bytes to the cursor-file reader: it must refuse or decode them without
// reading outside the bytes, and a decoded picture must be consistent.
#include "platform/screen/pointer_file.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PointerPicture picture;
    if (parse_pointer_file(data, size, picture)) {
        if (picture.width <= 0 || picture.height <= 0 || picture.width > max_pointer_side ||
            picture.height > max_pointer_side ||
            picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height ||
            picture.hot_x < 0 || picture.hot_x >= picture.width || picture.hot_y < 0 ||
            picture.hot_y >= picture.height)
            std::abort();
    }
    return 0;
}
