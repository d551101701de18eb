// Streamed Ogg Vorbis: libvorbisfile decodes from the bytes kept in memory, the channels are
// mixed to stereo frame by frame and another rate goes through SDL's resampler as it plays.
// Rewinding opens the stream afresh, so every pass decodes exactly as the first did.
#include "platform/sound/ogg_reader.h"
#include "platform/sound/ogg_stream.h"
#include "platform/sound/sound_decode.h"

#include <SDL.h>

#include <algorithm>
#include <new>
#include <vector>

struct OggStream {
    std::vector<uint8_t> bytes;
    OggReader reader;
    int rate = 0;                         // the rate frames are read at
    size_t source_limit = 0;              // frames of the stream played at most, as a whole decode
    size_t source_read = 0;               // frames taken from the decoder since the start
    bool source_done = false;             // the decoder has nothing more
    size_t delivered = 0;                 // frames handed out since the start
    SDL_AudioStream* resampler = nullptr; // only for a stream at another rate
    int flush_rounds = 0;
    std::vector<int16_t> raw, stereo; // pieces on their way

    ~OggStream() {
        if (resampler) SDL_FreeAudioStream(resampler);
    }
};

namespace {

// Decoded frames as stereo into out, at most `frames`; 0 once the decoder has nothing more.
size_t read_source(OggStream& s, int16_t* out, size_t frames) {
    size_t want = std::min(frames, s.source_limit - s.source_read);
    if (s.source_done || want == 0) {
        s.source_done = true;
        return 0;
    }
    const int channels = s.reader.channels();
    size_t got;
    if (channels == 2) {
        got = s.reader.read(out, want);
    } else {
        s.raw.resize(want * size_t(channels));
        got = s.reader.read(s.raw.data(), want);
        frames_to_stereo(s.raw.data(), got, channels, true, out);
    }
    if (got == 0) s.source_done = true;
    s.source_read += got;
    return got;
}

// Stereo frames at the stream's own rate, as many as asked until the stream ends.
size_t read_direct(OggStream& s, int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        const size_t got = read_source(s, out + done * 2, frames - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Stereo frames through the resampler. At the stream's end silence is fed after it and the
// frames cut to the length the whole conversion gives, as convert_to_stereo does.
size_t read_resampled(OggStream& s, int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames) {
        const size_t end =
            s.source_done ? converted_frames(s.source_read, s.reader.rate(), s.rate) : SIZE_MAX;
        if (s.delivered + done >= end) break;
        const int available = SDL_AudioStreamAvailable(s.resampler);
        if (available >= 4) {
            size_t n = std::min({frames - done, size_t(available) / 4, end - s.delivered - done});
            int got = SDL_AudioStreamGet(s.resampler, out + done * 2, int(n * 4));
            if (got <= 0) break;
            done += size_t(got) / 4;
            continue;
        }
        if (!s.source_done) {
            s.stereo.resize(resample_piece_frames * 2);
            size_t got = read_direct(s, s.stereo.data(), resample_piece_frames);
            if (got > 0 && SDL_AudioStreamPut(s.resampler, s.stereo.data(), int(got * 4)) != 0)
                s.source_done = true;
            continue;
        }
        // The resampler keeps back up to a block of its input even when flushed.
        if (s.flush_rounds++ == 8) break; // it gives nothing back: the stream ends here
        s.stereo.assign(size_t(s.reader.rate()) / 4 * 2, 0);
        if (SDL_AudioStreamPut(s.resampler, s.stereo.data(), int(s.stereo.size() * 2)) != 0 ||
            SDL_AudioStreamFlush(s.resampler) != 0)
            break;
    }
    return done;
}

// Opens the decoder at the stream's first frame; false when the bytes do not decode.
bool start(OggStream& s) {
    s.source_read = s.delivered = 0;
    s.source_done = false;
    s.flush_rounds = 0;
    if (s.resampler) SDL_AudioStreamClear(s.resampler);
    return s.reader.open(s.bytes.data(), s.bytes.size());
}

} // namespace

void OggStreamDeleter::operator()(OggStream* stream) const {
    delete stream;
}

OggStreamPtr open_ogg_stream(const uint8_t* bytes, size_t size, int rate) {
    if (!bytes || rate <= 0) return nullptr;
    OggStreamPtr s;
    try {
        s.reset(new OggStream);
        s->bytes.assign(bytes, bytes + size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    s->rate = rate;
    if (!start(*s)) return nullptr;
    const int from = s->reader.rate();
    // The limits of the whole decoding: max_pcm_bytes as decoded, and once converted.
    s->source_limit =
        std::min(max_pcm_bytes / (2 * size_t(s->reader.channels())), stereo_cap_frames(from, rate));
    if (from != rate) {
        s->resampler = SDL_NewAudioStream(AUDIO_S16SYS, 2, from, AUDIO_S16SYS, 2, rate);
        if (!s->resampler) return nullptr;
    }
    return s;
}

size_t read_ogg_stream(OggStream& stream, int16_t* out, size_t frames) {
    size_t done;
    try {
        done = stream.resampler ? read_resampled(stream, out, frames)
                                : read_direct(stream, out, frames);
    } catch (const std::bad_alloc&) {
        done = 0; // no room for a piece on its way: the stream ends here
    }
    stream.delivered += done;
    return done;
}

void rewind_ogg_stream(OggStream& stream) {
    if (ogg_stream_at_start(stream)) return;
    start(stream);
}

bool ogg_stream_at_start(const OggStream& stream) {
    return stream.delivered == 0;
}
