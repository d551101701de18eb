// Fuzzes the EXIF orientation reader of quillora-deck: any bytes must give an orientation from
// 1 to 8 without a read outside the buffer (AddressSanitizer watches), and turning a picture by
// it must keep every pixel.
#include "tools/deck/exif_orientation.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int orientation = jpeg_orientation(data, size);
    if (orientation < 1 || orientation > 8) std::abort();
    Picture picture;
    picture.width = 3;
    picture.height = 2;
    picture.pixels = {1, 2, 3, 4, 5, 6};
    const Picture upright = apply_orientation(picture, orientation);
    std::vector<uint32_t> sorted = upright.pixels;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != picture.pixels || upright.width * upright.height != 6) std::abort();
    return 0;
}
