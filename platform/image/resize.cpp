// Picture resampling. The smooth resize of 32-bit pictures is separable: one pass per axis with
// precomputed filter taps, each pass rounding to 8-bit channels; the axis whose pass gives the
// smaller intermediate picture goes first. 24-bit pictures are area-averaged instead, since they
// are photographs fitted to the screen where averaging gives the steadiest result.
#include "platform/image/resize.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

typedef double Double2 __attribute__((vector_size(16)));

// Taps of one output pixel: `count` weights starting at source index `first`.
struct Taps {
    int first = 0;
    int count = 0;
    size_t offset = 0; // into AxisWeights::weights
};

struct AxisWeights {
    std::vector<Taps> taps;
    std::vector<double> weights;
};

constexpr double filter_radius = 2.0;

// Cubic taps along one axis from `from` to `to` pixels; shrinking widens the filter by 1 / scale.
AxisWeights cubic_weights(int from, int to) {
    AxisWeights axis;
    axis.taps.resize(size_t(to));
    double scale = double(to) / double(from);
    double stretch = scale < 1.0 ? scale : 1.0;
    double radius = filter_radius / stretch;
    std::vector<double> row;
    for (int i = 0; i < to; ++i) {
        double centre = (i + 0.5) / scale - 0.5;
        int first = std::max(0, int(std::ceil(centre - radius)));
        int last = std::min(from - 1, int(std::floor(centre + radius)));
        row.clear();
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            double w = mitchell_filter((j - centre) * stretch);
            row.push_back(w);
            sum += w;
        }
        Taps& t = axis.taps[size_t(i)];
        t.first = first;
        t.count = int(row.size());
        t.offset = axis.weights.size();
        // A sum of zero cannot arise with this filter (the nearest pixel always weighs most),
        // but guard the division all the same.
        for (double w : row) axis.weights.push_back(sum != 0.0 ? w / sum : 0.0);
    }
    return axis;
}

// Rounds to the nearest integer, halves up. The nudge makes a value that is mathematically a
// half (symmetric taps give many) round up even when the sum lands a hair below it.
uint32_t clamp_channel(double v) {
    double r = v + 0.5 + 1e-7;
    // Truncation is floor for the non-negative values left after the first test.
    return r < 1.0 ? 0u : r >= 255.0 ? 255u : uint32_t(r);
}

uint32_t pack(const double c[4]) {
    return clamp_channel(c[0]) | clamp_channel(c[1]) << 8 | clamp_channel(c[2]) << 16 |
           clamp_channel(c[3]) << 24;
}

// Resamples along x: rows of src (width sw) to rows of width dw. Each row is widened to
// doubles once, so the taps run over plain arrays; the bytes of a colour word are its channels
// in order (the platform is little-endian, checked where pictures are decoded).
void pass_horizontal(const std::vector<uint32_t>& src, int sw, int h, std::vector<uint32_t>& dst,
                     int dw) {
    AxisWeights axis = cubic_weights(sw, dw);
    dst.resize(size_t(dw) * size_t(h));
    std::vector<double> row(size_t(sw) * 4);
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(src.data() + size_t(y) * size_t(sw));
        for (size_t i = 0; i < row.size(); ++i) row[i] = in[i];
        uint32_t* out = dst.data() + size_t(y) * size_t(dw);
        for (int x = 0; x < dw; ++x) {
            const Taps& t = axis.taps[size_t(x)];
            const double* w = axis.weights.data() + t.offset;
            const double* p = row.data() + 4 * size_t(t.first);
            // Two channels per vector register (SSE2 holds two doubles).
            Double2 lo = {0, 0}, hi = {0, 0};
            for (int k = 0; k < t.count; ++k) {
                Double2 pl, ph;
                std::memcpy(&pl, p + 4 * k, sizeof pl);
                std::memcpy(&ph, p + 4 * k + 2, sizeof ph);
                lo += w[k] * pl;
                hi += w[k] * ph;
            }
            double c[4] = {lo[0], lo[1], hi[0], hi[1]};
            out[x] = pack(c);
        }
    }
}

// Resamples along y: columns of height sh to height dh, a whole row of accumulators at a time
// so the source is read row by row. Each source row is widened to doubles once and kept in a
// ring as long as the taps still reach it.
void pass_vertical(const std::vector<uint32_t>& src, int w, int sh, std::vector<uint32_t>& dst,
                   int dh) {
    AxisWeights axis = cubic_weights(sh, dh);
    dst.resize(size_t(w) * size_t(dh));
    size_t channels = size_t(w) * 4;
    int window = 1;
    for (const Taps& t : axis.taps) window = std::max(window, t.count);
    std::vector<double> ring(size_t(window) * channels);
    int widened = 0; // rows below this one are in the ring (the last `window` of them)
    std::vector<double> acc(channels);
    for (int y = 0; y < dh; ++y) {
        const Taps& t = axis.taps[size_t(y)];
        for (; widened < t.first + t.count; ++widened) {
            const uint8_t* in =
                reinterpret_cast<const uint8_t*>(src.data() + size_t(widened) * size_t(w));
            double* row = ring.data() + size_t(widened % window) * channels;
            for (size_t i = 0; i < channels; ++i) row[i] = in[i];
        }
        std::fill(acc.begin(), acc.end(), 0.0);
        double* a = acc.data();
        for (int k = 0; k < t.count; ++k) {
            double wk = axis.weights[t.offset + size_t(k)];
            const double* row = ring.data() + size_t((t.first + k) % window) * channels;
            for (size_t i = 0; i < channels; ++i) a[i] += wk * row[i];
        }
        uint32_t* out = dst.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) out[x] = pack(&acc[4 * size_t(x)]);
    }
}

Picture resize_cubic(const Picture& source, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.depth = source.depth;
    int sw = source.width, sh = source.height;
    // An axis that keeps its size is not filtered: the cubic is not interpolating and would
    // soften an axis the caller did not ask to change.
    bool do_x = sw != width, do_y = sh != height;
    std::vector<uint32_t> middle;
    if (do_x && do_y) {
        if (int64_t(sw) * height < int64_t(sh) * width) {
            pass_vertical(source.pixels, sw, sh, middle, height);
            pass_horizontal(middle, sw, height, out.pixels, width);
        } else {
            pass_horizontal(source.pixels, sw, sh, middle, width);
            pass_vertical(middle, width, sh, out.pixels, height);
        }
    } else if (do_x) {
        pass_horizontal(source.pixels, sw, sh, out.pixels, width);
    } else if (do_y) {
        pass_vertical(source.pixels, sw, sh, out.pixels, height);
    } else {
        out.pixels = source.pixels;
    }
    return out;
}

// Coverage of each source pixel by each output pixel along one axis, in source pixels.
AxisWeights area_weights(int from, int to) {
    AxisWeights axis;
    axis.taps.resize(size_t(to));
    double step = double(from) / double(to);
    for (int i = 0; i < to; ++i) {
        double lo = i * step, hi = (i + 1) * step;
        int first = int(std::floor(lo));
        int last = std::min(from - 1, int(std::ceil(hi)) - 1);
        Taps& t = axis.taps[size_t(i)];
        t.first = first;
        t.count = last - first + 1;
        t.offset = axis.weights.size();
        for (int j = first; j <= last; ++j) {
            double cover = std::min(hi, double(j + 1)) - std::max(lo, double(j));
            axis.weights.push_back(cover / step);
        }
    }
    return axis;
}

// Area averaging is exactly separable; the intermediate keeps fractions so only the final
// value is rounded. Source rows are averaged along x as the vertical pass first needs them and
// kept in a ring just large enough for one output row's taps: a whole intermediate picture of
// doubles would be four times the size of the source.
Picture resize_area(const Picture& source, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.depth = source.depth;
    int sw = source.width, sh = source.height;
    AxisWeights ax = area_weights(sw, width), ay = area_weights(sh, height);
    int window = 1;
    for (const Taps& t : ay.taps) window = std::max(window, t.count);
    const size_t row_size = size_t(width) * 3;
    std::vector<double> ring(size_t(window) * row_size);
    int next_row = 0; // the next source row to average along x
    auto average_row = [&](int y) {
        const uint32_t* in = source.pixels.data() + size_t(y) * size_t(sw);
        double* o = ring.data() + size_t(y % window) * row_size;
        for (int x = 0; x < width; ++x) {
            const Taps& t = ax.taps[size_t(x)];
            double c[3] = {0, 0, 0};
            for (int k = 0; k < t.count; ++k) {
                uint32_t v = in[t.first + k];
                double wk = ax.weights[t.offset + size_t(k)];
                c[0] += wk * double(v & 255);
                c[1] += wk * double((v >> 8) & 255);
                c[2] += wk * double((v >> 16) & 255);
            }
            o[3 * x] = c[0];
            o[3 * x + 1] = c[1];
            o[3 * x + 2] = c[2];
        }
    };
    out.pixels.resize(size_t(width) * size_t(height));
    std::vector<double> acc(row_size);
    for (int y = 0; y < height; ++y) {
        const Taps& t = ay.taps[size_t(y)];
        // Taps only move forward, so rows before t.first are never needed again.
        next_row = std::max(next_row, t.first);
        for (; next_row < t.first + t.count; ++next_row) average_row(next_row);
        std::fill(acc.begin(), acc.end(), 0.0);
        for (int k = 0; k < t.count; ++k) {
            double wk = ay.weights[t.offset + size_t(k)];
            const double* in = ring.data() + size_t((t.first + k) % window) * row_size;
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += wk * in[i];
        }
        uint32_t* o = out.pixels.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            double c[4] = {acc[3 * size_t(x)], acc[3 * size_t(x) + 1], acc[3 * size_t(x) + 2],
                           255.0};
            o[x] = pack(c);
        }
    }
    return out;
}

Picture resize_nearest(const Picture& source, int width, int height) {
    Picture out;
    out.width = width;
    out.height = height;
    out.depth = source.depth;
    out.pixels.resize(size_t(width) * size_t(height));
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[size_t(x)] = std::min(
            source.width - 1, int(int64_t(2 * x + 1) * source.width / (2 * int64_t(width))));
    for (int y = 0; y < height; ++y) {
        int sy = std::min(source.height - 1,
                          int(int64_t(2 * y + 1) * source.height / (2 * int64_t(height))));
        const uint32_t* in = source.pixels.data() + size_t(sy) * size_t(source.width);
        uint32_t* o = out.pixels.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) o[x] = in[columns[size_t(x)]];
    }
    return out;
}

} // namespace

double mitchell_filter(double x) {
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    x = std::fabs(x);
    if (x < 1.0)
        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) /
               6;
    if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                (8 * B + 24 * C)) /
               6;
    return 0.0;
}

Picture resize_picture(const Picture& source, int width, int height, int mode) {
    if (mode != 0) return resize_nearest(source, width, height);
    if (source.depth == 24) return resize_area(source, width, height);
    return resize_cubic(source, width, height);
}
