// Fuzzes the window-picture decoder (PNG through libpng, BMP by hand) and the LZMA unpacking
// in front of it: the first byte chooses whether the input is unpacked first.
#include "uninstaller/lzma_codec.hpp"
#include "uninstaller/picture_decode.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    std::string_view rest(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    RgbaPicture picture;
    if (bytes[0] & 1) {
        std::string unpacked;
        if (unpack_lzma(rest, 1 << 16, unpacked)) decode_picture(unpacked, picture);
    } else {
        decode_picture(rest, picture);
    }
    return 0;
}
