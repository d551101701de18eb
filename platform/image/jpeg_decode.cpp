// JPEG decoding through libjpeg(-turbo). Its errors arrive through a longjmp back into
// run_decoder, whose frame holds no C++ object: the buffers live in the caller's frame.
#include "platform/image/picture_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <new>

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void on_jpeg_error(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings (corrupt but readable data) are not worth a message on standard error.
void on_jpeg_message(j_common_ptr) {}

struct JpegBuffers {
    std::vector<uint8_t> row;
    std::vector<uint32_t> pixels;
    size_t width = 0;
};

// Sizes the buffers for a width x height picture; false when memory runs out. Kept out of
// run_decoder, whose frame a longjmp may cross.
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

bool run_decoder(const uint8_t* bytes, size_t size, JpegBuffers& buffers);

} // namespace

bool is_jpeg(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool decode_jpeg(const uint8_t* bytes, size_t size, Picture& out) {
    out = Picture{};
    JpegBuffers buffers;
    if (!run_decoder(bytes, size, buffers)) return false;
    out.width = int(buffers.width);
    out.height = int(buffers.pixels.size() / buffers.width);
    out.depth = 24;
    out.pixels = std::move(buffers.pixels);
    return true;
}

namespace {

bool run_decoder(const uint8_t* bytes, size_t size, JpegBuffers& buffers) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = on_jpeg_error;
    error.manager.output_message = on_jpeg_message;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        uint64_t(info.output_width) * info.output_height > max_picture_pixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    size_t width = info.output_width;
    if (!size_buffers(buffers, width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        size_t y = info.output_scanline;
        JSAMPROW rows[1] = {buffers.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* dst = buffers.pixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = buffers.row.data() + 4 * x;
            if (cmyk) {
                // Adobe's CMYK JPEGs store inverted ink values, so each channel is ink x black.
                uint32_t k = p[3];
                dst[x] = (p[0] * k + 127) / 255 | ((p[1] * k + 127) / 255) << 8 |
                         ((p[2] * k + 127) / 255) << 16 | 0xFF000000u;
            } else {
                dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace
