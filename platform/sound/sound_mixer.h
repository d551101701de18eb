// The sound service's mixing, internal: exposed so tests can mix without a running device.
#pragma once

#include "platform/sound/ogg_stream.h"

#include <cstdint>
#include <vector>

// One sound as the mixer sees it: stereo 16-bit samples at the device rate, held whole or
// streamed, and its play state.
struct Voice {
    std::vector<int16_t> samples; // interleaved left, right; empty for a streamed sound
    OggStreamPtr stream;          // a streamed sound, decoded as it is mixed
    size_t position = 0;          // next frame to play; 0 rewinds a streamed sound
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float gain = 1.0f;
};

// Linear gain of a volume (clamped to 0..100): 10^(attenuation / 2000), exactly 0 for silence.
float volume_gain(int volume);
// Adds `frames` stereo frames of the voice into acc (left, right interleaved) and advances it;
// a voice without loop that reaches its end stops and rewinds. A streamed voice decodes here,
// without taking memory.
void mix_voice(Voice& voice, int32_t* acc, size_t frames);
