// Sound: WAV sounds converted whole into 16-bit PCM in memory, Ogg Vorbis kept encoded and
// decoded as it plays, mixed on the audio device's own thread. Numbered objects: the caller picks
// the number or passes -1 for a new one; operations on an empty number do nothing and return 0.
#pragma once

#include <cstddef>
#include <string>

// Sound states reported by sound_status.
constexpr int sound_stopped = 0;
constexpr int sound_playing = 1;
constexpr int sound_paused = 2;

// Non-zero when the audio device (16-bit stereo) is open, 0 when it cannot be used.
int init_sound();
// Non-zero (the new id for -1), 0 for bytes that are neither WAV nor Ogg Vorbis or with no
// device. A WAV is converted whole into the device's format and gives 0 beyond 64,000,000 bytes
// of PCM once converted; an Ogg Vorbis stream keeps a copy of its bytes, plays as if decoded
// whole and ends where 64,000,000 bytes of PCM would.
int load_sound(int sound, const void* bytes, size_t size);
// Non-zero on success, 0 for an empty number. Restarts from the beginning; flag 1 loops.
int play_sound(int sound, int flags);
// Stops and rewinds the sound.
void stop_sound(int sound);
// Stops the sound at its current position.
void pause_sound(int sound);
// Plays on with the last loop flag; a stopped sound starts from the beginning.
void resume_sound(int sound);
// 1 playing, 2 paused, 0 stopped, ended or an empty number.
int sound_status(int sound);
// Sets the volume, clamped to 0..100 (0 is silence); takes effect at once.
void set_sound_volume(int sound, int volume);
// Attenuation in hundredths of a decibel for a volume clamped to 0..100: 0 for 100, -10000 for 0.
int volume_attenuation(int volume);
// Stops and frees the sound.
void free_sound(int sound);
// Closes the audio device while no sound is playing, so a still program has no audio thread
// waking; the next play_sound or resume_sound opens it again. Does nothing while one plays.
void quiet_sound_device();
// Frees every sound and closes the device (program end).
void release_sound();
// Why the last init_sound failed, in the sound system's words ("no sound device" when it gave
// none).
std::string sound_failure();
