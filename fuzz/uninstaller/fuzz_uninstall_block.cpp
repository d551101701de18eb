// Fuzzes the reader of the uninstall data: the input is a whole program file, its first two
// bytes also giving the user's and the default language numbers. An unpacked picture is decoded
// as the window would.
#include "uninstaller/picture_decode.hpp"
#include "uninstaller/uninstall_data.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::string_view file(reinterpret_cast<const char*>(bytes), size);
    int user = size > 0 ? bytes[0] % 16 : 0;
    int fallback = size > 1 ? bytes[1] % 16 : 0;
    UninstallData data;
    if (parse_uninstall_data(file, user, fallback, data) == DataResult::Ok &&
        !data.picture.empty()) {
        RgbaPicture picture;
        decode_picture(data.picture, picture);
    }
    return 0;
}
