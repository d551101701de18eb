// Decoding of whole sounds into 16-bit PCM, and its conversion to the device's format. Internal
// to the sound service; safe on any input: malformed bytes give false, never a read past size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Most PCM bytes a sound holds, as decoded and as converted for the device.
constexpr size_t max_pcm_bytes = 64000000;

// Interleaved signed 16-bit samples.
struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    bool vorbis_order = false; // channels of 3 or more in Vorbis's order rather than WAV's
    // Sample frames held (one sample per channel each).
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
};

// Decodes RIFF WAVE (integer PCM of 8/16/24/32 bits or 32/64-bit float); false for anything else.
bool decode_wav(const uint8_t* bytes, size_t size, Pcm& out);
// Decodes Ogg Vorbis with the stream's channels and rate; false for anything else.
bool decode_ogg(const uint8_t* bytes, size_t size, Pcm& out);
// What decode_ogg would return, found by decoding only the stream's first samples.
bool ogg_decodes(const uint8_t* bytes, size_t size);
// Decodes WAV or Ogg Vorbis by their signatures; false for anything else.
bool decode_sound(const void* bytes, size_t size, Pcm& out);
// Sample frames a sound of `frames` frames at rate `from` has once converted to rate `to`.
size_t converted_frames(size_t frames, int from, int to);
// Bytes the sound holds once converted to stereo at the rate, the form kept for playing.
uint64_t stereo_bytes_at(const Pcm& in, int rate);
// Stereo frames handed to SDL's resampler at a time, by the whole conversion and the stream
// alike: its output depends on where the pieces start.
constexpr size_t resample_piece_frames = 2048;
// Most frames at rate `from` that stay within max_pcm_bytes once converted to stereo at `to`.
size_t stereo_cap_frames(int from, int to);
// Drops the end of the sound beyond what fits max_pcm_bytes once converted to stereo at the rate.
void cut_to_stereo_cap(Pcm& pcm, int rate);
// Frames of 1 to 8 interleaved channels as stereo frames: mono doubled, stereo kept, more
// channels mixed down (in Vorbis's channel order or WAV's).
void frames_to_stereo(const int16_t* in, size_t frames, int channels, bool vorbis_order,
                      int16_t* out);
// The sound as stereo at the given rate: mono is doubled, more channels are mixed down, the
// rate is converted by SDL's resampler. False when the conversion fails.
bool convert_to_stereo(const Pcm& in, int rate, Pcm& out);
// As above, taking over the input's samples (in is left empty); stereo already at the rate
// is moved, not copied.
bool convert_to_stereo(Pcm&& in, int rate, Pcm& out);
