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
#include <zlib.h>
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

// Largest ICC profile inflated from a PNG; real ones are a few kilobytes, LUT-based ones a few
// hundred.
constexpr size_t max_profile_size = size_t(16) << 20;

uint32_t big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The zlib stream inflated; empty when it is damaged or larger than max_profile_size.
std::vector<uint8_t> inflated(const uint8_t* bytes, size_t size) {
    std::vector<uint8_t> out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return out;
    stream.next_in = const_cast<Bytef*>(bytes);
    stream.avail_in = uInt(size);
    uint8_t buffer[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        if (out.size() > max_profile_size) break;
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) break;
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) out.clear();
    return out;
}

// Reads one colour chunk's data into colour.
void read_colour_chunk(const char* type, const uint8_t* data, uint32_t length,
                       PictureColour& colour) {
    if (std::memcmp(type, "sRGB", 4) == 0) {
        colour.srgb = true;
    } else if (std::memcmp(type, "gAMA", 4) == 0 && length == 4 && big32(data) > 0) {
        colour.gamma = big32(data) / 100000.0;
    } else if (std::memcmp(type, "cHRM", 4) == 0 && length == 32) {
        colour.has_chromaticities = true;
        for (int i = 0; i < 8; ++i) colour.chromaticities[i] = big32(data + 4 * i) / 100000.0;
    } else if (std::memcmp(type, "iCCP", 4) == 0) {
        // A keyword of 1 to 79 bytes, its zero, the compression method (0: zlib), the stream.
        const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, length));
        if (zero && zero > data && zero + 2 <= data + length && zero[1] == 0)
            colour.icc = inflated(zero + 2, size_t(data + length - (zero + 2)));
        colour.damaged_profile = colour.icc.empty();
    }
}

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

bool decode_png_as_stored(const uint8_t* bytes, size_t size, Picture& out, PictureColour& colour) {
    out = Picture{};
    colour = PictureColour{};
    if (!is_png(bytes, size)) return false;
    // The colour chunks are read here and left out of the bytes libpng decodes, which would
    // otherwise apply the file's gamma itself.
    std::vector<uint8_t> stored(bytes, bytes + 8);
    size_t at = 8;
    while (at + 12 <= size) {
        const uint32_t length = big32(bytes + at);
        if (length > size - at - 12) break;
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        const uint8_t* data = bytes + at + 8;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 10)
            colour.grey = data[9] == 0 || data[9] == 4;
        const bool colour_chunk =
            std::memcmp(type, "iCCP", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0 ||
            std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "cHRM", 4) == 0;
        if (colour_chunk)
            read_colour_chunk(type, data, length, colour);
        else
            stored.insert(stored.end(), bytes + at, bytes + at + 12 + length);
        at += 12 + size_t(length);
    }
    stored.insert(stored.end(), bytes + at, bytes + size);
    return decode_png(stored.data(), stored.size(), out);
}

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
