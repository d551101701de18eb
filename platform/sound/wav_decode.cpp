// RIFF WAVE decoding: walks the chunk list for "fmt " and "data", then converts the samples to
// signed 16-bit. A data chunk that claims more than the file holds is read as far as it goes,
// as streaming recorders leave the length unset.
#include "platform/sound/sound_decode.h"
#include "platform/util/little_endian.h"

#include <cmath>
#include <cstring>

namespace {

constexpr uint16_t format_pcm = 1;
constexpr uint16_t format_float = 3;
constexpr uint16_t format_extensible = 0xFFFE;
constexpr int max_channels = 8;

int16_t float_sample(double v) {
    if (!(v == v)) return 0; // NaN
    double s = std::floor(v * 32768.0 + 0.5);
    return int16_t(s < -32768.0 ? -32768.0 : s > 32767.0 ? 32767.0 : s);
}

int16_t read_sample(const uint8_t* p, int bits, bool is_float) {
    if (is_float) {
        if (bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            return float_sample(f);
        }
        double d;
        std::memcpy(&d, p, 8);
        return float_sample(d);
    }
    switch (bits) {
    case 8:
        return int16_t((int(p[0]) - 128) << 8);
    case 16:
        return int16_t(read16(p));
    case 24:
        return int16_t(read16(p + 1));
    default:
        return int16_t(read16(p + 2));
    }
}

} // namespace

bool decode_wav(const uint8_t* bytes, size_t size, Pcm& out) {
    out = Pcm{};
    if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0)
        return false;
    bool have_format = false, is_float = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t block = 0;
    const uint8_t* data = nullptr;
    size_t data_size = 0;
    size_t pos = 12;
    while (size - pos >= 8) {
        const uint8_t* chunk = bytes + pos;
        size_t length = read32(chunk + 4);
        size_t available = size - pos - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (length < 16 || length > available) return false;
            uint16_t tag = read16(chunk + 8);
            channels = read16(chunk + 10);
            rate = read32(chunk + 12);
            block = read16(chunk + 20);
            bits = read16(chunk + 22);
            // The extensible form names the real format in the first bytes of its sub-format.
            if (tag == format_extensible && length >= 40) tag = read16(chunk + 8 + 24);
            if (tag != format_pcm && tag != format_float) return false;
            is_float = tag == format_float;
            have_format = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            data_size = length < available ? length : available;
            if (have_format) break;
        }
        if (length >= available) break;
        pos += 8 + length + (length & 1); // chunks are padded to even lengths
    }
    if (!have_format || !data) return false;
    bool bits_ok =
        is_float ? bits == 32 || bits == 64 : bits == 8 || bits == 16 || bits == 24 || bits == 32;
    if (!bits_ok || channels < 1 || channels > max_channels || rate < 1000 || rate > 384000)
        return false;
    size_t sample_bytes = size_t(bits) / 8;
    // The block alignment must hold one sample per channel; a larger one carries padding.
    if (block < sample_bytes * size_t(channels)) return false;
    size_t frames = data_size / block;
    size_t max_frames = max_pcm_bytes / (2 * size_t(channels));
    if (frames > max_frames) frames = max_frames;
    out.rate = int(rate);
    out.channels = channels;
    out.samples.resize(frames * size_t(channels));
    // Plain 16-bit little-endian data is already in the form kept in memory.
    if (!is_float && bits == 16 && block == 2 * size_t(channels)) {
        // An empty data chunk leaves no samples, and no buffer to copy into.
        if (!out.samples.empty()) std::memcpy(out.samples.data(), data, out.samples.size() * 2);
        return true;
    }
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            out.samples[f * size_t(channels) + size_t(c)] =
                read_sample(data + f * block + size_t(c) * sample_bytes, bits, is_float);
    return true;
}
