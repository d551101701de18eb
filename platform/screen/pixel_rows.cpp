// The software compositor spends nearly all of its time in these loops, so the blending and
// copying ones work on four pixels at a time with SSE2 (part of every x86-64 processor), on
// eight with AVX2 where the processor has it, and keep a plain loop for the tail and for other
// processors.
#include "platform/screen/pixel_rows.h"
#include "platform/util/text_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUILLORA_X86 1
#endif

namespace {

// x / 255 rounded to nearest, exact for x up to 255 x 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline uint32_t swap_word(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
}

inline uint32_t blend_word(uint32_t dst, uint32_t src, uint32_t a) {
    uint32_t out = alpha_mask;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        out |= div255(s * a + d * (255 - a)) << shift;
    }
    return out;
}

#if defined(QUILLORA_X86)
// Four words with red and blue swapped.
inline __m128i swap_quad(__m128i p) {
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(p, keep),
                        _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                     _mm_and_si128(_mm_srli_epi32(p, 16), low)));
}

// Blends two pixels held as eight 16-bit channels; a holds each pixel's weight in its four lanes.
inline __m128i blend_pair(__m128i s, __m128i d, __m128i a) {
    const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, _mm_sub_epi16(full, a)));
    t = _mm_add_epi16(t, half);
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha x intensity / 255 spread over the four 16-bit lanes of that pixel.
inline __m128i pair_weights(__m128i s16, __m128i intensity) {
    __m128i a = _mm_shufflelo_epi16(s16, _MM_SHUFFLE(3, 3, 3, 3));
    a = _mm_shufflehi_epi16(a, _MM_SHUFFLE(3, 3, 3, 3));
    __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, intensity), _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

#define QUILLORA_AVX2 __attribute__((target("avx2")))

// The byte order that swaps red and blue in each of eight words.
QUILLORA_AVX2 inline __m256i red_blue_order_avx2() {
    return _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5,
                            4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
}

// Weights in 16-bit lanes as a fraction of 32768: a x 32768 / 255 for a byte a, taken as
// (a + a / 128) x 128, which is exact for 0 and 255 and within half a step elsewhere. 255 gives
// 32768, which the signed multiply cannot hold; 32767 still mixes to the source exactly.
QUILLORA_AVX2 inline __m256i weight_avx2(__m256i a) {
    __m256i w = _mm256_slli_epi16(_mm256_add_epi16(a, _mm256_srli_epi16(a, 7)), 7);
    return _mm256_min_epu16(w, _mm256_set1_epi16(32767));
}

// The weights of alphas drawn at an intensity (level: the intensity as a fraction of 256):
// (alpha as a fraction of 256) x level / 2, at most 32640 below full intensity.
QUILLORA_AVX2 inline __m256i weights_avx2(__m256i a, __m256i level, bool full_level) {
    if (full_level) return weight_avx2(a);
    __m256i a256 = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
    return _mm256_srli_epi16(_mm256_mullo_epi16(a256, level), 1);
}

// d + (s - d) x w / 32768 per channel, rounded: one multiply where the exact mix takes two.
QUILLORA_AVX2 inline __m256i mix_avx2(__m256i s16, __m256i d16, __m256i w) {
    return _mm256_add_epi16(d16, _mm256_mulhrs_epi16(_mm256_sub_epi16(s16, d16), w));
}

// Eight pixels at a time; returns how many leading pixels it blended (a multiple of 8). The
// weights are rounded a little differently from the exact loop, by at most one step.
QUILLORA_AVX2 int blend_row_avx2(uint32_t* dst, const uint32_t* under, const uint32_t* src, int n,
                                 int intensity, bool swap) {
    const __m256i order = red_blue_order_avx2();
    const __m256i zero = _mm256_setzero_si256();
    const __m256i all_alpha = _mm256_set1_epi32(255);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(alpha_mask));
    // The intensity as a fraction of 256, to scale the alpha's fraction of 32768.
    const __m256i level = _mm256_set1_epi16(static_cast<short>(intensity + (intensity >> 7)));
    // Spreads the alpha byte of pixels 0-1 (low) or 2-3 (high) of each lane over 16-bit lanes.
    const __m256i low_alpha =
        _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3,
                         -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
    const __m256i high_alpha =
        _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                         -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
    const bool full_level = intensity == 255;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        if (swap) s = _mm256_shuffle_epi8(s, order);
        __m256i alphas = _mm256_srli_epi32(s, 24);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, zero)) == -1) {
            if (under != dst)
                _mm256_storeu_si256(
                    reinterpret_cast<__m256i*>(dst + i),
                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i)));
            continue;
        }
        if (full_level && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alphas, all_alpha)) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), s);
            continue;
        }
        __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + i));
        __m256i lo = mix_avx2(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                              weights_avx2(_mm256_shuffle_epi8(s, low_alpha), level, full_level));
        __m256i hi = mix_avx2(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                              weights_avx2(_mm256_shuffle_epi8(s, high_alpha), level, full_level));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                            _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    }
    return i;
}

// Eight pixels at a time, written past the cache: the window system reads them, we do not.
// Returns how many leading pixels it wrote.
QUILLORA_AVX2 int swap_red_blue_avx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i order = red_blue_order_avx2();
    int i = 0;
    for (; i < n && (reinterpret_cast<uintptr_t>(dst + i) & 31) != 0; ++i)
        dst[i] = swap_word(src[i]);
    for (; i + 8 <= n; i += 8) {
        __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_shuffle_epi8(p, order));
    }
    _mm_sfence();
    return i;
}

const bool has_avx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void copy_row_opaque(uint32_t* dst, const uint32_t* src, int n, bool swap) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha_mask));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (swap) s = swap_quad(s);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_or_si128(s, opaque));
    }
#endif
    for (; i < n; ++i) dst[i] = (swap ? swap_word(src[i]) : src[i]) | alpha_mask;
}

void blend_row(uint32_t* dst, const uint32_t* src, int n, int intensity) {
    blend_row_over(dst, dst, src, n, intensity, false);
}

void blend_row_over(uint32_t* dst, const uint32_t* under, const uint32_t* src, int n, int intensity,
                    bool swap) {
    int i = 0;
#if defined(QUILLORA_X86)
    if (has_avx2) i = blend_row_avx2(dst, under, src, n, intensity, swap);
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha_mask));
    const __m128i level = _mm_set1_epi16(static_cast<short>(intensity));
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (swap) s = swap_quad(s);
        __m128i alphas = _mm_srli_epi32(s, 24);
        // Fully transparent quads are common at the edges of keyed pictures: nothing to do.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alphas, zero)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i)));
            continue;
        }
        if (intensity == 255 &&
            _mm_movemask_epi8(_mm_cmpeq_epi32(alphas, _mm_set1_epi32(255))) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        __m128i s_lo = _mm_unpacklo_epi8(s, zero), s_hi = _mm_unpackhi_epi8(s, zero);
        __m128i d_lo = _mm_unpacklo_epi8(d, zero), d_hi = _mm_unpackhi_epi8(d, zero);
        __m128i lo = blend_pair(s_lo, d_lo, pair_weights(s_lo, level));
        __m128i hi = blend_pair(s_hi, d_hi, pair_weights(s_hi, level));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
    }
#endif
    for (; i < n; ++i) {
        uint32_t a = div255((src[i] >> 24) * static_cast<uint32_t>(intensity));
        dst[i] = a != 0 ? blend_word(under[i], swap ? swap_word(src[i]) : src[i], a) : under[i];
    }
}

void swap_red_blue_row(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if defined(QUILLORA_X86)
    if (has_avx2) i = swap_red_blue_avx2(dst, src, n);
#endif
    for (; i < n; ++i) dst[i] = swap_word(src[i]);
}

namespace {

// Source position of each output column or row for point sampling: the texel under the
// centre of the output pixel.
std::vector<int> point_positions(int from, int to, int first, int count) {
    std::vector<int> at(count);
    for (int i = 0; i < count; ++i)
        at[i] = static_cast<int>(((2LL * (first + i) + 1) * from) / (2LL * to));
    return at;
}

// Bilinear taps for each output column or row: the two neighbouring texels and the weight
// (0..256) of the second, with the output pixel's centre mapped onto the texel centres.
struct Taps {
    int first, second, weight;
};

std::vector<Taps> bilinear_taps(int from, int to, int first, int count) {
    std::vector<Taps> taps(count);
    for (int i = 0; i < count; ++i) {
        double position = (first + i + 0.5) * from / to - 0.5;
        position = std::clamp(position, 0.0, static_cast<double>(from - 1));
        int first = static_cast<int>(std::floor(position));
        int second = std::min(first + 1, from - 1);
        int weight = static_cast<int>(std::lround((position - first) * 256));
        taps[i] = {first, second, weight};
    }
    return taps;
}

// Mixes four texels by their weights alone, alpha included.
uint32_t mix_four_plain(const uint32_t texel[4], const int weight[4]) {
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        uint64_t sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += ((texel[k] >> (8 * c)) & 0xFF) * static_cast<uint64_t>(weight[k]);
        out |= static_cast<uint32_t>((sum + 32768) >> 16) << (8 * c);
    }
    return out;
}

// Mixes four texels weighted by their alpha, so a transparent neighbour adds no colour.
uint32_t mix_four(const uint32_t texel[4], const int weight[4]) {
    uint64_t alpha = 0, channel[3] = {0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        uint64_t a = (texel[k] >> 24) * static_cast<uint64_t>(weight[k]);
        alpha += a;
        for (int c = 0; c < 3; ++c) channel[c] += ((texel[k] >> (8 * c)) & 0xFF) * a;
    }
    uint32_t out = static_cast<uint32_t>((alpha + 32768) >> 16) << 24;
    if (alpha == 0) return out;
    for (int c = 0; c < 3; ++c)
        out |= static_cast<uint32_t>(std::min<uint64_t>((channel[c] + alpha / 2) / alpha, 255))
               << (8 * c);
    return out;
}

} // namespace

void scale_picture(const uint32_t* picture, int stride, SDL_Rect clip, int out_width,
                   int out_height, bool bilinear, SDL_Rect part, uint32_t* out, int out_stride,
                   bool by_alpha) {
    const uint32_t* origin = picture + static_cast<size_t>(clip.y) * stride + clip.x;
    if (!bilinear) {
        std::vector<int> columns = point_positions(clip.w, out_width, part.x, part.w);
        std::vector<int> rows = point_positions(clip.h, out_height, part.y, part.h);
        for (int y = 0; y < part.h; ++y) {
            const uint32_t* row = origin + static_cast<size_t>(rows[y]) * stride;
            uint32_t* to = out + static_cast<size_t>(y) * out_stride;
            for (int x = 0; x < part.w; ++x) to[x] = row[columns[x]];
        }
        return;
    }
    std::vector<Taps> columns = bilinear_taps(clip.w, out_width, part.x, part.w);
    std::vector<Taps> rows = bilinear_taps(clip.h, out_height, part.y, part.h);
    for (int y = 0; y < part.h; ++y) {
        const uint32_t* top = origin + static_cast<size_t>(rows[y].first) * stride;
        const uint32_t* bottom = origin + static_cast<size_t>(rows[y].second) * stride;
        int wy = rows[y].weight;
        uint32_t* to = out + static_cast<size_t>(y) * out_stride;
        for (int x = 0; x < part.w; ++x) {
            const Taps& c = columns[x];
            const uint32_t texel[4] = {top[c.first], top[c.second], bottom[c.first],
                                       bottom[c.second]};
            const int weight[4] = {(256 - c.weight) * (256 - wy), c.weight * (256 - wy),
                                   (256 - c.weight) * wy, c.weight * wy};
            to[x] = by_alpha ? mix_four(texel, weight) : mix_four_plain(texel, weight);
        }
    }
}
