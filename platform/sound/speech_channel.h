// The sound service's speech channel: one phrase of mono PCM played above every sound, the
// other sounds dipped while it sounds. Used by the speech service; needs init_sound first.
#pragma once

#include <cstddef>
#include <cstdint>

// Gain the other sounds are mixed at while a phrase sounds, unless set_speech_dip says otherwise.
constexpr float speech_dip_gain = 0.35f;

// Non-zero when the mono samples at the rate were converted to the device's format and started,
// cutting off the phrase before; 0 with no device, no samples or when memory runs out.
int play_speech_samples(const int16_t* mono, size_t frames, int rate);
// 1 while the phrase is still sounding, else 0.
int speech_samples_playing();
// Silences the phrase, if any.
void stop_speech_samples();
// Sets the gain (0..1, clamped) the other sounds are mixed at while a phrase sounds.
void set_speech_dip(float gain);
