// JPEG decoding through libjpeg(-turbo), whole or scaled down by libjpeg's DCT scaling. Its
// errors arrive through a longjmp back into run_decoder, whose frame holds no C++ object: the
// buffers live in the caller's frame.
#include "platform/image/picture_codecs.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <new>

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

// Warnings (corrupt but readable data) are not worth a message on standard error; the one for
// data that runs out is remembered.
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

// How a decode is scaled: side 0 keeps the full size.
struct JpegScale {
    int side = 0;
    bool by_shorter = true;
};

JpegEnd run_decoder(const uint8_t* bytes, size_t size, JpegScale scale, bool strict,
                    JpegBuffers& buffers, PictureColour* colour);

// Copies the profile libjpeg joined from its APP2 markers into colour and frees it; false when
// memory runs out. Kept out of run_decoder, whose frame a longjmp may cross.
bool take_profile(JOCTET* data, unsigned length, PictureColour& colour) noexcept {
    bool ok = true;
    try {
        colour.icc.assign(data, data + length);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::free(data);
    return ok;
}

// True when the ICC profile's data colour space is CMYK.
bool is_cmyk_profile(const std::vector<uint8_t>& icc) {
    return icc.size() >= 128 && std::memcmp(icc.data() + 16, "CMYK", 4) == 0;
}

// The eighths to decode at: the fewest that keep the chosen side at least scale.side pixels.
unsigned scale_eighths(unsigned width, unsigned height, JpegScale scale) {
    if (scale.side <= 0) return 8;
    const unsigned measure = scale.by_shorter ? std::min(width, height) : std::max(width, height);
    for (unsigned n = 1; n < 8; ++n)
        if (uint64_t(measure) * n / 8 >= uint64_t(scale.side)) return n;
    return 8;
}

// Moves the decoded pixels into out as a depth 24 picture.
void take_picture(JpegBuffers& buffers, Picture& out) {
    out.width = int(buffers.width);
    out.height = int(buffers.pixels.size() / buffers.width);
    out.depth = 24;
    out.pixels = std::move(buffers.pixels);
}

} // namespace

uint32_t cmyk_colour(uint8_t c, uint8_t m, uint8_t y, uint8_t k, bool inverted) {
    // Inverted values are the part of each colour left unpainted, so each channel is ink x black.
    if (!inverted) {
        c = uint8_t(255 - c), m = uint8_t(255 - m), y = uint8_t(255 - y), k = uint8_t(255 - k);
    }
    return (c * k + 127u) / 255 | ((m * k + 127u) / 255) << 8 | ((y * k + 127u) / 255) << 16 |
           0xFF000000u;
}

bool is_jpeg(const uint8_t* bytes, size_t size) {
    return size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

bool decode_jpeg(const uint8_t* bytes, size_t size, Picture& out) {
    out = Picture{};
    JpegBuffers buffers;
    if (run_decoder(bytes, size, JpegScale{}, false, buffers, nullptr) != JpegEnd::Done)
        return false;
    take_picture(buffers, out);
    return true;
}

JpegEnd decode_jpeg_scaled(const uint8_t* bytes, size_t size, int side, bool by_shorter,
                           Picture& out, int& full_width, int& full_height, PictureColour* colour) {
    out = Picture{};
    if (colour) *colour = PictureColour{};
    JpegBuffers buffers;
    const JpegEnd end =
        run_decoder(bytes, size, JpegScale{side, by_shorter}, true, buffers, colour);
    full_width = buffers.full_width;
    full_height = buffers.full_height;
    if (end == JpegEnd::Done) take_picture(buffers, out);
    return end;
}

namespace {

// A strict decode stops at data that runs out instead of leaving the rest grey.
JpegEnd run_decoder(const uint8_t* bytes, size_t size, JpegScale scale, bool strict,
                    JpegBuffers& buffers, PictureColour* colour) {
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = on_jpeg_error;
    error.manager.emit_message = on_jpeg_message;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        // Past the memory limit libjpeg asks for a backing store, which this build has none of.
        const int code = error.manager.msg_code;
        if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) return JpegEnd::NoMemory;
        return strict && error.ended_early ? JpegEnd::EndedEarly : JpegEnd::Damaged;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = max_jpeg_decoder_bytes;
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    // ICC profiles travel in APP2 markers, split over several when large.
    if (colour) jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return strict && error.ended_early ? JpegEnd::EndedEarly : JpegEnd::Damaged;
    }
    bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // Adobe's CMYK JPEGs (those with its marker) store inverted values.
    const bool inverted = info.saw_Adobe_marker;
    bool keep_cmyk = false;
    if (colour) {
        JOCTET* profile = nullptr;
        unsigned length = 0;
        if (jpeg_read_icc_profile(&info, &profile, &length) &&
            !take_profile(profile, length, *colour)) {
            jpeg_destroy_decompress(&info);
            return JpegEnd::NoMemory;
        }
        colour->grey = info.jpeg_color_space == JCS_GRAYSCALE;
        keep_cmyk = cmyk && is_cmyk_profile(colour->icc);
        colour->cmyk = keep_cmyk;
        colour->cmyk_inverted = keep_cmyk && inverted;
    }
    buffers.full_width = int(info.image_width);
    buffers.full_height = int(info.image_height);
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    info.scale_num = scale_eighths(info.image_width, info.image_height, scale);
    info.scale_denom = 8;
    jpeg_calc_output_dimensions(&info);
    if (info.output_width == 0 || info.output_height == 0 ||
        uint64_t(info.output_width) * info.output_height > max_picture_pixels) {
        jpeg_destroy_decompress(&info);
        return JpegEnd::Damaged;
    }
    size_t width = info.output_width;
    if (!size_buffers(buffers, width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return JpegEnd::NoMemory;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        size_t y = info.output_scanline;
        JSAMPROW rows[1] = {buffers.row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        uint32_t* dst = buffers.pixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = buffers.row.data() + 4 * x;
            if (keep_cmyk) {
                dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                         uint32_t(p[3]) << 24;
            } else if (cmyk) {
                dst[x] = cmyk_colour(p[0], p[1], p[2], p[3], inverted);
            } else {
                dst[x] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
            }
        }
        if (strict && error.ended_early) break;
    }
    if (strict && (error.ended_early || info.output_scanline < info.output_height)) {
        jpeg_destroy_decompress(&info);
        return JpegEnd::EndedEarly;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return JpegEnd::Done;
}

} // namespace
