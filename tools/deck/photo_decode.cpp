// JPEG decoding with libjpeg's DCT scaling (scale_num / 8), which decodes a 108-megapixel photo
// at an eighth of its side without ever holding it whole. Unlike the game's decoder, a file whose
// data runs out is refused: libjpeg would silently fill the rest of the picture with grey. Its
// errors arrive through a longjmp into run_decoder, whose frame holds no C++ object.
#include "tools/deck/photo_decode.h"

#include "platform/image/picture_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <new>
#include <vector>

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    // Read after a longjmp back into the frame that set it up, so never cached in a register.
    volatile bool ended_early = false;
};

[[noreturn]] void on_jpeg_error(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings are kept quiet; the one for data that runs out is remembered.
void on_jpeg_message(j_common_ptr info, int level) {
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    if (level < 0 && error->manager.msg_code == JWRN_JPEG_EOF) error->ended_early = true;
}

struct JpegBuffers {
    std::vector<uint8_t> row;
    std::vector<uint32_t> pixels;
    size_t width = 0;
    int full_width = 0, full_height = 0;
};

bool size_buffers(JpegBuffers& buffers, size_t width, size_t height) noexcept {
    try {
        buffers.width = width;
        buffers.pixels.resize(width * height);
        buffers.row.resize(width * 4);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

enum class JpegResult { Done, Damaged, EndedEarly, NoMemory };

// The eighths to decode at: the fewest that keep the chosen side at least side pixels.
unsigned scale_eighths(unsigned width, unsigned height, int side, bool by_shorter) {
    const unsigned measure = by_shorter ? std::min(width, height) : std::max(width, height);
    for (unsigned n = 1; n < 8; ++n)
        if (uint64_t(measure) * n / 8 >= uint64_t(side > 0 ? side : 1)) return n;
    return 8;
}

JpegResult run_decoder(const uint8_t* bytes, size_t size, int side, bool by_shorter,
                       JpegBuffers& buffers) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = on_jpeg_error;
    error.manager.emit_message = on_jpeg_message;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return error.ended_early ? JpegResult::EndedEarly : JpegResult::Damaged;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return error.ended_early ? JpegResult::EndedEarly : JpegResult::Damaged;
    }
    buffers.full_width = int(info.image_width);
    buffers.full_height = int(info.image_height);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = scale_eighths(info.image_width, info.image_height, side, by_shorter);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        uint64_t(info.output_width) * info.output_height > max_picture_pixels) {
        jpeg_destroy_decompress(&info);
        return JpegResult::Damaged;
    }
    const size_t width = info.output_width;
    if (!size_buffers(buffers, width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return JpegResult::NoMemory;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        const size_t y = info.output_scanline;
        JSAMPROW rows[1] = {buffers.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* dst = buffers.pixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = buffers.row.data() + 4 * x;
            if (cmyk) {
                // Adobe's CMYK JPEGs store inverted ink values, so each channel is ink x black.
                const uint32_t k = p[3];
                dst[x] = (p[0] * k + 127) / 255 | ((p[1] * k + 127) / 255) << 8 |
                         ((p[2] * k + 127) / 255) << 16 | 0xFF000000u;
            } else {
                dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
            }
        }
        // Data that ran out mid-picture: the rest would be grey, so stop here.
        if (error.ended_early) break;
    }
    if (error.ended_early || info.output_scanline < info.output_height) {
        jpeg_destroy_decompress(&info);
        return JpegResult::EndedEarly;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return error.ended_early ? JpegResult::EndedEarly : JpegResult::Done;
}

uint32_t big32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

std::string megapixels(uint64_t pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", double(pixels) / 1e6);
    return text;
}

} // namespace

bool decode_photo(const uint8_t* bytes, size_t size, int side, bool by_shorter, DecodedPhoto& out,
                  std::string& error) {
    out = DecodedPhoto{};
    const char* const damaged = "is not a PNG or JPEG picture, or it is damaged";
    if (is_jpeg(bytes, size)) {
        JpegBuffers buffers;
        switch (run_decoder(bytes, size, side, by_shorter, buffers)) {
        case JpegResult::Done:
            break;
        case JpegResult::EndedEarly:
            error = "ends early: the file is incomplete";
            return false;
        case JpegResult::NoMemory:
            error = "cannot be decoded: not enough memory";
            return false;
        case JpegResult::Damaged:
            error = damaged;
            return false;
        }
        out.picture.width = int(buffers.width);
        out.picture.height = int(buffers.pixels.size() / buffers.width);
        out.picture.depth = 24;
        out.picture.pixels = std::move(buffers.pixels);
        out.full_width = buffers.full_width;
        out.full_height = buffers.full_height;
        return true;
    }
    if (is_png(bytes, size)) {
        // The size in the header chunk tells a picture too large before any memory is taken.
        if (size >= 24 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
            const uint64_t w = big32(bytes + 16), h = big32(bytes + 20);
            if (w * h > max_picture_pixels) {
                error = "is a PNG picture of " + std::to_string(w) + " x " + std::to_string(h) +
                        " pixels (" + megapixels(w * h) +
                        " megapixels); a PNG picture can have at most " +
                        megapixels(max_picture_pixels) +
                        " megapixels: save it smaller, or as a JPEG";
                return false;
            }
        }
        bool decoded = false;
        try {
            decoded = decode_png(bytes, size, out.picture);
        } catch (const std::bad_alloc&) {
            decoded = false;
        }
        if (!decoded) {
            out.picture = Picture{};
            error = damaged;
            return false;
        }
        out.full_width = out.picture.width;
        out.full_height = out.picture.height;
        return true;
    }
    error = damaged;
    return false;
}
