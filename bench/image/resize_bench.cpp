// resize_image mode 0 from 1920 x 1080 to 1280 x 720 beside libpng decoding the same picture,
// in the same run: the resize should take no longer than the decode. Both depths are timed:
// 32-bit pictures take the cubic path, 24-bit ones the area average.

#include "platform/image/image.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Size of the source picture, shared by scene, encode and the decode buffer.
constexpr int Width = 1920, Height = 1080;

// A photograph-like picture: smooth gradients and shapes with mild grain, which compresses
// about as well as real artwork does.
std::vector<uint32_t> scene(bool alpha) {
    std::vector<uint32_t> p(size_t(Width) * Height);
    // A linear congruential generator seeded with 1, so every run gets the same grain.
    uint32_t s = 1;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            s = s * 1664525u + 1013904223u;
            // The top three bits give 0 to 7, so grain ranges from -4 to 3.
            int grain = int(s >> 29) - 4;
            double r = 128 + 100 * std::sin(x * 0.004) * std::cos(y * 0.006);
            double g = 128 + 90 * std::sin((x + y) * 0.003);
            double b = (x * 255.0) / Width;
            auto c = [&](double v) { return uint32_t(std::clamp(int(v) + grain, 0, 255)); };
            // Alpha swings between about 150 and 250, plus grain. Opaque pictures get exactly 255.
            uint32_t a = alpha ? c(200 + 50 * std::sin(y * 0.01)) : 255;
            // Red sits in the low byte and alpha in the high byte, so on a little-endian machine
            // the bytes lie in R, G, B, A order as PNG_FORMAT_RGBA expects.
            p[size_t(y) * Width + x] = c(r) | c(g) << 8 | c(b) << 16 | a << 24;
        }
    return p;
}

std::vector<uint8_t> encode(const std::vector<uint32_t>& pixels, bool alpha) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = Width;
    image.height = Height;
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(pixels.size() * 4);
    std::memcpy(rgba.data(), pixels.data(), rgba.size());
    std::vector<uint8_t> source;
    if (alpha) {
        source = rgba;
    } else {
        image.format = PNG_FORMAT_RGB;
        // Drops every fourth byte (alpha) to make packed RGB.
        for (size_t i = 0; i < pixels.size(); ++i)
            source.insert(source.end(), rgba.begin() + 4 * i, rgba.begin() + 4 * i + 3);
    }
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only asks libpng for the size needed. The second writes the
    // data, and the resize trims to the size actually written.
    png_image_write_to_memory(&image, nullptr, &size, 0, source.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&image, out.data(), &size, 0, source.data(), 0, nullptr);
    out.resize(size);
    return out;
}

const std::vector<uint8_t>& png_bytes(bool alpha) {
    // Function-level statics: each picture is built and encoded once, on first use, before any
    // timing loop starts.
    static const std::vector<uint8_t> with_alpha = encode(scene(true), true);
    static const std::vector<uint8_t> opaque = encode(scene(false), false);
    return alpha ? with_alpha : opaque;
}

void BM_LibpngDecode(benchmark::State& state) {
    // Argument 32 picks the picture with alpha, and anything else the opaque one.
    bool alpha = state.range(0) == 32;
    const std::vector<uint8_t>& bytes = png_bytes(alpha);
    std::vector<uint8_t> out(size_t(Width) * Height * 4);
    for (auto _ : state) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_memory(&image, bytes.data(), bytes.size());
        // Both pictures are decoded to RGBA, so the 24-bit one is widened too. The output buffer
        // is allocated once and reused.
        image.format = PNG_FORMAT_RGBA;
        png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ResizeSmooth(benchmark::State& state) {
    bool alpha = state.range(0) == 32;
    const std::vector<uint8_t>& bytes = png_bytes(alpha);
    if (!load_image(0, bytes.data(), bytes.size())) {
        state.SkipWithError("picture did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // Copying into slot 1 with the timer paused gives each resize a fresh full-size picture
        // and leaves slot 0 as the untouched source.
        grab_image(0, 1, 0, 0, Width, Height);
        state.ResumeTiming();
        resize_image(1, 1280, 720, 0);
    }
    free_image(0);
    free_image(1);
}

} // namespace

// The arguments are the pixel depths.
BENCHMARK(BM_LibpngDecode)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResizeSmooth)->Arg(32)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
