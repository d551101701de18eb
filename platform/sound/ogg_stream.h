// Ogg Vorbis music streamed: its encoded bytes stay in memory and are decoded a piece at a time
// as the mixer plays them, as stereo at the device's rate. Internal to the sound service; the
// frames are exactly those of decoding the stream whole and converting it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct OggStream;
struct OggStreamDeleter {
    void operator()(OggStream* stream) const;
};
using OggStreamPtr = std::unique_ptr<OggStream, OggStreamDeleter>;

// A stream over a copy of the bytes, standing at its start; empty when the bytes are not Ogg
// Vorbis that decodes or when memory runs out.
OggStreamPtr open_ogg_stream(const uint8_t* bytes, size_t size, int rate);
// Up to `frames` stereo frames into out; fewer only at the stream's end, after which it gives 0
// until rewound. Long streams end where the whole decoding would cut them (max_pcm_bytes).
size_t read_ogg_stream(OggStream& stream, int16_t* out, size_t frames);
// Back to the first frame.
void rewind_ogg_stream(OggStream& stream);
// True while no frame has been read since the start or the last rewind.
bool ogg_stream_at_start(const OggStream& stream);
