// The sound service's mixing, internal: exposed so tests can mix without a running device.
#pragma once

#include <cstdint>
#include <vector>

// One sound as the mixer sees it: stereo 16-bit samples at the device rate and its play state.
struct Voice {
    std::vector<int16_t> samples; // interleaved left, right
    size_t position = 0;          // next frame to play
    bool playing = false;
    bool paused = false;
    bool loop = false;
    float gain = 1.0f;
};

// Linear gain of a volume (clamped to 0..100): 10^(attenuation / 2000), exactly 0 for silence.
float volume_gain(int volume);
// Adds `frames` stereo frames of the voice into acc (left, right interleaved) and advances it;
// a voice without loop that reaches its end stops and rewinds.
void mix_voice(Voice& voice, int32_t* acc, size_t frames);
