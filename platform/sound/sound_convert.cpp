// Conversion of decoded PCM to the device's stereo format: channel mapping here, rate
// conversion through SDL's audio stream resampler.
#include "platform/sound/sound_decode.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace {

// What a source channel feeds: its share of the left and of the right output.
struct Feed {
    double left, right;
};

constexpr double minus_3db = 0.70710678118654752; // -3 dB, a channel shared by both sides
constexpr Feed feed_left{1, 0}, feed_right{0, 1}, feed_centre{minus_3db, minus_3db}, feed_lfe{0, 0};
constexpr Feed feed_back_left{minus_3db, 0}, feed_back_right{0, minus_3db},
    feed_back_centre{minus_3db * minus_3db, minus_3db*minus_3db};

// Channel orders of 3 to 8 channels: WAV's speaker order and Vorbis's own.
const Feed wav_feeds[9][8] = {
    {},
    {},
    {},
    {feed_left, feed_right, feed_centre},
    {feed_left, feed_right, feed_back_left, feed_back_right},
    {feed_left, feed_right, feed_centre, feed_back_left, feed_back_right},
    {feed_left, feed_right, feed_centre, feed_lfe, feed_back_left, feed_back_right},
    {feed_left, feed_right, feed_centre, feed_lfe, feed_back_centre, feed_back_left,
     feed_back_right},
    {feed_left, feed_right, feed_centre, feed_lfe, feed_back_left, feed_back_right, feed_back_left,
     feed_back_right},
};
const Feed vorbis_feeds[9][8] = {
    {},
    {},
    {},
    {feed_left, feed_centre, feed_right},
    {feed_left, feed_right, feed_back_left, feed_back_right},
    {feed_left, feed_centre, feed_right, feed_back_left, feed_back_right},
    {feed_left, feed_centre, feed_right, feed_back_left, feed_back_right, feed_lfe},
    {feed_left, feed_centre, feed_right, feed_back_left, feed_back_right, feed_back_centre,
     feed_lfe},
    {feed_left, feed_centre, feed_right, feed_back_left, feed_back_right, feed_back_left,
     feed_back_right, feed_lfe},
};

int16_t clamp_sample(double v) {
    double s = std::floor(v + 0.5);
    return int16_t(s < -32768.0 ? -32768.0 : s > 32767.0 ? 32767.0 : s);
}

} // namespace

void frames_to_stereo(const int16_t* in, size_t frames, int channels, bool vorbis_order,
                      int16_t* out) {
    if (channels == 1) {
        for (size_t f = 0; f < frames; ++f) out[2 * f] = out[2 * f + 1] = in[f];
        return;
    }
    if (channels == 2) {
        std::memcpy(out, in, frames * 4);
        return;
    }
    const Feed* feeds = (vorbis_order ? vorbis_feeds : wav_feeds)[channels];
    double total = 0.0;
    for (int c = 0; c < channels; ++c) total += feeds[c].left;
    for (size_t f = 0; f < frames; ++f) {
        double l = 0.0, r = 0.0;
        for (int c = 0; c < channels; ++c) {
            double s = in[f * size_t(channels) + size_t(c)];
            l += s * feeds[c].left;
            r += s * feeds[c].right;
        }
        out[2 * f] = clamp_sample(l / total);
        out[2 * f + 1] = clamp_sample(r / total);
    }
}

namespace {

// The whole sound as stereo.
void to_stereo(const Pcm& in, std::vector<int16_t>& out) {
    out.resize(in.frames() * 2);
    frames_to_stereo(in.samples.data(), in.frames(), in.channels, in.vorbis_order, out.data());
}

} // namespace

size_t converted_frames(size_t frames, int from, int to) {
    if (from == to || from <= 0 || to <= 0) return frames;
    return size_t(double(frames) * to / from);
}

uint64_t stereo_bytes_at(const Pcm& in, int rate) {
    return uint64_t(converted_frames(in.frames(), in.rate, rate)) * 4;
}

size_t stereo_cap_frames(int from, int to) {
    const size_t cap = max_pcm_bytes / 4;
    size_t frames = from > 0 && to > 0 ? size_t(double(cap) * from / to) : cap;
    while (frames > 0 && converted_frames(frames, from, to) > cap) --frames;
    return frames;
}

void cut_to_stereo_cap(Pcm& pcm, int rate) {
    if (pcm.channels <= 0 || stereo_bytes_at(pcm, rate) <= max_pcm_bytes) return;
    pcm.samples.resize(stereo_cap_frames(pcm.rate, rate) * size_t(pcm.channels));
}

bool decode_sound(const void* bytes, size_t size, Pcm& out) {
    out = Pcm{};
    if (!bytes) return false;
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    return decode_wav(b, size, out) || decode_ogg(b, size, out);
}

bool convert_to_stereo(const Pcm& in, int rate, Pcm& out) {
    out = Pcm{};
    if (in.channels < 1 || in.channels > 8 || in.rate <= 0 || rate <= 0) return false;
    // Stereo input is resampled from its own samples; only other layouts need a stereo copy.
    std::vector<int16_t> mixed;
    if (in.channels != 2) to_stereo(in, mixed);
    const int16_t* stereo = in.channels == 2 ? in.samples.data() : mixed.data();
    const size_t count = in.frames() * 2; // samples of whole stereo frames
    out.channels = 2;
    out.rate = rate;
    if (in.rate == rate || count == 0) {
        if (in.channels == 2)
            out.samples.assign(stereo, stereo + count);
        else
            out.samples = std::move(mixed);
        return true;
    }
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, 2, in.rate, AUDIO_S16SYS, 2, rate);
    if (!stream) return false;
    // Fed in pieces: the stream takes int lengths, and smaller pieces keep its buffers small.
    // The resampler's phase restarts with every piece, so the streamed music feeds the same.
    constexpr size_t piece_bytes = resample_piece_frames * 4;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(stereo);
    size_t total = count * 2;
    bool ok = true;
    out.samples.reserve(size_t(double(count) * rate / in.rate) + 64);
    std::vector<int16_t> chunk;
    auto drain = [&]() {
        int available;
        while (ok && (available = SDL_AudioStreamAvailable(stream)) > 0) {
            chunk.resize(size_t(available) / 2);
            int got = SDL_AudioStreamGet(stream, chunk.data(), available);
            if (got < 0) ok = false;
            if (got <= 0) return;
            out.samples.insert(out.samples.end(), chunk.begin(), chunk.begin() + got / 2);
        }
    };
    for (size_t at = 0; at < total && ok; at += piece_bytes) {
        size_t n = total - at < piece_bytes ? total - at : piece_bytes;
        if (SDL_AudioStreamPut(stream, data + at, int(n)) != 0) ok = false;
        drain();
    }
    // The stream keeps back up to a block of its input even when flushed, so silence is fed
    // after the sound and the result cut to the sound's exact length at the new rate.
    const std::vector<int16_t> silence(size_t(in.rate) / 4 * 2, 0);
    size_t frames = converted_frames(count / 2, in.rate, rate);
    for (int round = 0; ok && out.samples.size() < frames * 2; ++round) {
        if (round == 8) ok = false; // the stream gives nothing back: give up, do not spin
        if (SDL_AudioStreamPut(stream, silence.data(), int(silence.size() * 2)) != 0 ||
            SDL_AudioStreamFlush(stream) != 0)
            ok = false;
        drain();
    }
    SDL_FreeAudioStream(stream);
    if (out.samples.size() > frames * 2) out.samples.resize(frames * 2);
    if (!ok) out = Pcm{};
    return ok;
}

bool convert_to_stereo(Pcm&& in, int rate, Pcm& out) {
    // Stereo already at the device rate is handed over as it is: no second copy of what may
    // be many megabytes of music.
    if (in.channels == 2 && in.rate == rate && rate > 0) {
        in.samples.resize(in.frames() * 2);
        out = std::move(in);
        in = Pcm{};
        out.vorbis_order = false;
        return true;
    }
    bool ok = convert_to_stereo(static_cast<const Pcm&>(in), rate, out);
    in = Pcm{};
    return ok;
}
