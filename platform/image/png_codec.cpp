// PNG decoding and encoding through libpng's simplified API, which reports every error through
// its return value and so needs no setjmp of our own.
#include "platform/image/picture_codecs.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <png.h>
#include <string>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little,
              "colour words are stored as R, G, B, A bytes in memory");

bool is_png(const uint8_t* bytes, size_t size) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= 8 && std::memcmp(bytes, signature, 8) == 0;
}

bool decode_png(const uint8_t* bytes, size_t size, Picture& out) {
    out = Picture{};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) return false;
    // A 16-bit picture without gamma information is taken as sRGB, as 8-bit ones are: libpng
    // would otherwise take it as linear light and brighten every mid tone.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    if (uint64_t(image.width) * image.height > max_picture_pixels || image.width == 0 ||
        image.height == 0) {
        png_image_free(&image);
        return false;
    }
    bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(image.width) * image.height);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.depth = alpha ? 32 : 24;
    out.pixels = std::move(pixels);
    return true;
}

namespace {

// Opens a new file beside path under a name of its own (the name then in temp), created with
// the permissions a file of the user's gets; nullptr when none can be made.
FILE* open_beside(const std::string& path, std::string& temp) {
    const size_t cut = path.rfind('/');
    const std::string folder = cut == std::string::npos ? "" : path.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "." + name + "." + std::to_string(getpid()) + "-" +
               std::to_string(attempt) + ".part";
        const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return nullptr;
        FILE* file = fdopen(fd, "wb");
        if (!file) {
            close(fd);
            unlink(temp.c_str());
        }
        return file;
    }
    return nullptr;
}

} // namespace

bool write_png_file(const std::string& path, int w, int h, const uint32_t* pixels) {
    if (w <= 0 || h <= 0 || pixels == nullptr || path.empty()) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    // Written under a name of its own and renamed once complete: the file's name never shows a
    // cut picture, whenever the program ends, and a failed write leaves a file before it as it was.
    std::string temp;
    FILE* file = open_beside(path, temp);
    if (!file) return false;
    bool ok = png_image_write_to_stdio(&image, file, 0, pixels, 0, nullptr) != 0;
    // A full disk shows only when the buffered data is flushed.
    if (std::fclose(file) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) unlink(temp.c_str());
    return ok;
}
