// Artwork helpers: conversion between Cairo's premultiplied ARGB and straight RGBA, a box blur
// for soft shadows, and a PNG encoder that writes no time or text chunks, so the same pixels
// always give the same file.
#include "tools/content/artwork.h"

#include "tools/content/recipe.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>

namespace {

// Carries the output vector through libpng's single void* I/O pointer.
struct PngSink {
    std::vector<uint8_t>* bytes;
};

// libpng's write callback: it appends each block of encoded bytes to the vector registered with
// png_set_write_fn.
void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// The output is in memory, so there is nothing to flush.
void png_no_flush(png_structp) {}

// One horizontal and one vertical running-sum pass over a single channel.
void box_blur_pass(std::vector<float>& values, int width, int height, int radius) {
    // line holds one row or column of results, sized for the longer of the two. The sums must keep
    // reading unblurred values until the whole row or column is done.
    std::vector<float> line(std::max(width, height));
    // Each output is the mean of 2 * radius + 1 samples; radius 2 gives a scale of 1/5.
    const float scale = 1.0f / float(2 * radius + 1);
    for (int y = 0; y < height; ++y) {
        float sum = 0;
        // The window for x = 0 spans -radius..radius. Positions off the edge read the edge pixel,
        // so borders repeat rather than fade to zero.
        for (int x = -radius; x <= radius; ++x)
            sum += values[y * width + std::clamp(x, 0, width - 1)];
        for (int x = 0; x < width; ++x) {
            line[x] = sum * scale;
            // Sliding the window one step adds the sample entering at x + radius + 1 and drops the
            // one leaving at x - radius, both clamped to the row. Each output therefore costs two
            // operations whatever the radius.
            sum += values[y * width + std::min(x + radius + 1, width - 1)];
            sum -= values[y * width + std::max(x - radius, 0)];
        }
        std::copy(line.begin(), line.begin() + width, values.begin() + y * width);
    }
    // The vertical pass runs the same window down each column over the horizontally blurred
    // values.
    for (int x = 0; x < width; ++x) {
        float sum = 0;
        for (int y = -radius; y <= radius; ++y)
            sum += values[std::clamp(y, 0, height - 1) * width + x];
        for (int y = 0; y < height; ++y) {
            line[y] = sum * scale;
            sum += values[std::min(y + radius + 1, height - 1) * width + x];
            sum -= values[std::max(y - radius, 0) * width + x];
        }
        for (int y = 0; y < height; ++y) values[y * width + x] = line[y];
    }
}

} // namespace

// Cairo hands back an error surface rather than null on failure. That surface is destroyed and
// nullptr is returned, so callers test a single pointer.
cairo_surface_t* new_surface(int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return surface;
}

// Converts premultiplied native-endian ARGB32 pixels into straight RGBA bytes; a null or failed
// surface gives an empty Artwork.
Artwork picture_from_surface(cairo_surface_t* surface) {
    Artwork picture;
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return picture;
    // Flushing makes pending drawing visible through the data pointer before it is read.
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    picture.rgba.resize(size_t(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        // Rows are addressed by stride, which can be wider than width * 4.
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
        uint8_t* out = &picture.rgba[size_t(y) * picture.width * 4];
        for (int x = 0; x < picture.width; ++x, out += 4) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint32_t r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // Fully transparent and fully opaque pixels need no division. Other pixels are divided
            // by alpha with rounding: a = 128 with stored red 64 gives (64 * 255 + 64) / 128 =
            // 128. min keeps the rounding from going past 255.
            if (a != 0 && a != 255) {
                r = std::min<uint32_t>(255, (r * 255 + a / 2) / a);
                g = std::min<uint32_t>(255, (g * 255 + a / 2) / a);
                b = std::min<uint32_t>(255, (b * 255 + a / 2) / a);
            }
            out[0] = uint8_t(r);
            out[1] = uint8_t(g);
            out[2] = uint8_t(b);
            out[3] = uint8_t(a);
        }
    }
    return picture;
}

// The reverse conversion multiplies each colour by alpha with rounding; red 255 at alpha 128 gives
// (32640 + 127) / 255 = 128. It returns nullptr when the surface cannot be made.
cairo_surface_t* surface_from_picture(const Artwork& picture) {
    cairo_surface_t* surface = new_surface(picture.width, picture.height);
    if (!surface) return nullptr;
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        const uint8_t* in = &picture.rgba[size_t(y) * picture.width * 4];
        for (int x = 0; x < picture.width; ++x, in += 4) {
            const uint32_t a = in[3];
            const uint32_t r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255,
                           b = (in[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // The pixels were written directly, so Cairo must be told they changed before it draws from
    // them.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Keeps only the picture's alpha and blurs it with three box passes to approach a Gaussian
// fall-off. Every pixel is then painted in the one given colour, with alpha times opacity, rounded
// and clamped to 0..255; alpha 200 at opacity 0.5 gives 100. A radius of 0 or less gives an
// unblurred silhouette.
Artwork blurred_silhouette(const Artwork& picture, int radius, uint8_t red, uint8_t green,
                           uint8_t blue, double opacity) {
    const size_t count = size_t(picture.width) * picture.height;
    std::vector<float> alpha(count);
    for (size_t i = 0; i < count; ++i) alpha[i] = picture.rgba[i * 4 + 3];
    if (radius > 0)
        for (int pass = 0; pass < 3; ++pass)
            box_blur_pass(alpha, picture.width, picture.height, radius);
    Artwork out{picture.width, picture.height, std::vector<uint8_t>(count * 4)};
    for (size_t i = 0; i < count; ++i) {
        out.rgba[i * 4 + 0] = red;
        out.rgba[i * 4 + 1] = green;
        out.rgba[i * 4 + 2] = blue;
        out.rgba[i * 4 + 3] = uint8_t(std::clamp(alpha[i] * opacity + 0.5, 0.0, 255.0));
    }
    return out;
}

// Returns the PNG bytes, or an empty vector with error set when libpng cannot start or fails.
std::vector<uint8_t> encode_png(const Artwork& picture, bool with_alpha, std::string& error) {
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        error = "the PNG encoder could not be started";
        return {};
    }
    const int channels = with_alpha ? 4 : 3;
    std::vector<uint8_t> row(size_t(picture.width) * channels);
    // libpng reports errors by longjmp back to this point, where the write struct is freed and the
    // partial bytes are dropped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "the PNG encoder failed";
        return {};
    }
    PngSink sink{&bytes};
    png_set_write_fn(png, &sink, png_append, png_no_flush);
    // Big pictures take most of the generation time at the highest level for a few per cent;
    // they stay far below their unpack buffer at the default level.
    png_set_compression_level(png, size_t(picture.width) * picture.height > 1000000 ? 6 : 9);
    png_set_IHDR(png, info, picture.width, picture.height, 8,
                 with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Each row copies the first three or four bytes of every pixel. Without alpha, the colour is
    // taken as stored rather than composited, so transparent pixels keep whatever colour they
    // hold.
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t* in = &picture.rgba[size_t(y) * picture.width * 4];
        for (int x = 0; x < picture.width; ++x)
            for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = in[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// Paints on a new surface and returns its pixels as straight RGBA. It throws ContentError when the
// surface cannot be made or the drawing failed.
Artwork draw_artwork(int width, int height, const std::function<void(cairo_t*)>& paint) {
    cairo_surface_t* surface = new_surface(width, height);
    if (!surface)
        throw ContentError("a picture of " + std::to_string(width) + " x " +
                           std::to_string(height) + " could not be made (out of memory?)");
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    // The context's status is read before the context is destroyed, since a failed drawing call
    // leaves its error there.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    Artwork artwork = picture_from_surface(surface);
    cairo_surface_destroy(surface);
    // An empty pixel vector, as from a zero-sized picture, also counts as failure.
    if (status != CAIRO_STATUS_SUCCESS || artwork.rgba.empty())
        throw ContentError(std::string("drawing failed: ") + cairo_status_to_string(status));
    return artwork;
}

// Composites the picture over an opaque background colour with rounding and sets every alpha to
// 255. a = 0 gives the background, a = 255 keeps the pixel, and white over black at a = 128 gives
// (255 * 128 + 127) / 255 = 128.
Artwork flatten(const Artwork& artwork, uint8_t red, uint8_t green, uint8_t blue) {
    Artwork out = artwork;
    const uint8_t background[3] = {red, green, blue};
    for (size_t i = 0; i < out.rgba.size(); i += 4) {
        const uint32_t a = out.rgba[i + 3];
        for (int c = 0; c < 3; ++c)
            out.rgba[i + c] =
                uint8_t((out.rgba[i + c] * a + background[c] * (255 - a) + 127) / 255);
        out.rgba[i + 3] = 255;
    }
    return out;
}
