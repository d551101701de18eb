// Sound service over an SDL audio device (16-bit stereo). WAV sounds are converted whole to the
// device's format at load; Ogg Vorbis keeps its encoded bytes and is decoded by the audio
// thread as it plays, a few kilobytes at a time, instead of holding megabytes of samples.
// Everything the audio callback reads is changed only under SDL_LockAudioDevice, so the game thread
// never races it. While no sound plays the device is closed, because SDL's audio thread wakes for
// every buffer even with the device paused; the next sound opens it again before its first sample
// is mixed.
#include "platform/sound/ogg_stream.h"
#include "platform/sound/sound.h"
#include "platform/sound/sound_decode.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/speech_channel.h"
#include "platform/util/numbered_table.h"

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <system_error>

namespace {

constexpr int device_rate = 44100;
constexpr int device_frames = 2048; // about 46 ms per callback
constexpr int silence_attenuation = -10000;

struct SoundState {
    bool usable = false;          // init_sound succeeded and release_sound has not come yet
    SDL_AudioDeviceID device = 0; // the open device, 0 while it is closed for quiet
    int rate = device_rate;
    // Read by the audio thread: lock to change.
    NumberedTable<Voice> voices;
    Voice speech;                     // the phrase spoken above the sounds; lock to change
    float dip = 1.0f;                 // gain of the other sounds now, ramped; audio thread only
    float dip_gain = speech_dip_gain; // their gain under a phrase; lock to change
    std::vector<int32_t> mix;         // audio thread only
    std::vector<int32_t> speech_mix;  // audio thread only
    // A device being closed on a helper thread (SDL lets the thread drain two buffers, about
    // 130 ms); game thread only. Every other audio device call waits for it first.
    std::future<void> closing;

    // A program that ends without release_sound (exit from a fatal path) must stop the audio
    // thread before the voices it reads are destroyed.
    ~SoundState() {
        if (closing.valid()) closing.wait();
        if (device) SDL_CloseAudioDevice(device);
    }
};

SoundState sound_state;

// Holds the audio thread off the shared state for as long as it lives.
struct AudioLock {
    AudioLock() {
        if (sound_state.device) SDL_LockAudioDevice(sound_state.device);
    }
    ~AudioLock() {
        if (sound_state.device) SDL_UnlockAudioDevice(sound_state.device);
    }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;
};

void mix_callback(void*, Uint8* stream, int length) {
    size_t frames = size_t(length) / 4;
    std::vector<int32_t>& acc = sound_state.mix;
    acc.assign(frames * 2, 0);
    for (auto& voice : sound_state.voices) mix_voice(*voice, acc.data(), frames);
    // The dip ramps over one buffer, so the music falls and rises without a click.
    const float target = sound_state.speech.playing ? sound_state.dip_gain : 1.0f;
    const float from = sound_state.dip;
    if (from != 1.0f || target != 1.0f) {
        for (size_t f = 0; f < frames; ++f) {
            const float gain = from + (target - from) * float(f + 1) / float(frames);
            acc[f * 2] = int32_t(float(acc[f * 2]) * gain);
            acc[f * 2 + 1] = int32_t(float(acc[f * 2 + 1]) * gain);
        }
    }
    sound_state.dip = target;
    if (sound_state.speech.playing) {
        std::vector<int32_t>& speech = sound_state.speech_mix;
        speech.assign(frames * 2, 0);
        mix_voice(sound_state.speech, speech.data(), frames);
        for (size_t i = 0; i < frames * 2; ++i) acc[i] += speech[i];
    }
    int16_t* out = reinterpret_cast<int16_t*>(stream);
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = int16_t(acc[i] < -32768 ? -32768 : acc[i] > 32767 ? 32767 : acc[i]);
}

// Puts the voice under the number; the result of the loading call that asked for requested.
int put_voice(int requested, int number, std::unique_ptr<Voice> voice) {
    AudioLock lock;
    return sound_state.voices.put(requested, number, std::move(voice));
}

Voice* find_voice(int sound) {
    return sound_state.voices.find(sound);
}

} // namespace

int volume_attenuation(int volume) {
    if (volume >= 100) return 0;
    if (volume <= 0) return silence_attenuation;
    // The small nudge keeps exact powers of ten (10 gives 2000 x 4) from truncating one low.
    return int(std::floor(2000.0 * std::log10(1000.0 * volume) + 1e-9)) - 10000;
}

float volume_gain(int volume) {
    int attenuation = volume_attenuation(volume);
    if (attenuation <= silence_attenuation) return 0.0f;
    return float(std::pow(10.0, attenuation / 2000.0));
}

namespace {

// Adds n stereo frames scaled by the gain.
void add_frames(const int16_t* in, int32_t* out, size_t n, float gain) {
    if (gain == 1.0f) {
        for (size_t i = 0; i < n * 2; ++i) out[i] += in[i];
    } else if (gain > 0.0f) {
        for (size_t i = 0; i < n * 2; ++i) out[i] += int32_t(std::lround(in[i] * gain));
    }
}

// A streamed voice: decoded a piece at a time, on the stack, so mixing allocates nothing.
void mix_stream(Voice& voice, int32_t* acc, size_t frames) {
    OggStream& stream = *voice.stream;
    if (voice.position == 0) rewind_ogg_stream(stream); // played, stopped or ended before
    constexpr size_t most = 1024;
    int16_t piece[most * 2];
    size_t done = 0;
    bool rewound = false;
    while (done < frames) {
        const size_t want = std::min(frames - done, most);
        const size_t got = read_ogg_stream(stream, piece, want);
        add_frames(piece, acc + done * 2, got, voice.gain);
        done += got;
        voice.position += got;
        if (got > 0) rewound = false;
        if (got == want) continue;
        // The end: a looping voice goes on from the start, unless the start gives nothing.
        voice.position = 0;
        if (!voice.loop || rewound) {
            voice.playing = false;
            return;
        }
        rewind_ogg_stream(stream);
        rewound = true;
    }
}

} // namespace

void mix_voice(Voice& voice, int32_t* acc, size_t frames) {
    if (!voice.playing) return;
    if (voice.stream) {
        mix_stream(voice, acc, frames);
        return;
    }
    size_t total = voice.samples.size() / 2;
    size_t done = 0;
    while (done < frames) {
        if (voice.position >= total) {
            voice.position = 0;
            if (!voice.loop || total == 0) {
                voice.playing = false;
                return;
            }
        }
        size_t n = std::min(frames - done, total - voice.position);
        add_frames(voice.samples.data() + voice.position * 2, acc + done * 2, n, voice.gain);
        voice.position += n;
        done += n;
    }
    if (voice.position >= total && !voice.loop) {
        voice.position = 0;
        voice.playing = false;
    }
}

namespace {

// Waits for a device still being closed on the helper thread.
void finish_closing() {
    if (sound_state.closing.valid()) sound_state.closing.get();
}

// Opens the device paused in the mixer's format; 0 when it cannot be opened.
SDL_AudioDeviceID open_device(SDL_AudioSpec& have) {
    finish_closing();
    SDL_AudioSpec want{};
    want.freq = device_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = device_frames;
    want.callback = mix_callback;
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always
    // works in exactly this format, and a device opened again keeps the voices' rate.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

// Opens the device again when it was closed for quiet, after a voice was set playing: its
// first buffer then already holds the sound's start. A device that cannot be opened now is
// tried again by the next sound.
void wake_device() {
    if (!sound_state.usable || sound_state.device) return;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = open_device(have);
    if (device == 0) return;
    sound_state.device = device;
    SDL_PauseAudioDevice(device, 0);
}

// True when some voice or the spoken phrase is playing (a paused or stopped one makes no sound).
bool any_voice_playing() {
    AudioLock lock;
    if (sound_state.speech.playing) return true;
    for (auto& voice : sound_state.voices)
        if (voice->playing) return true;
    return false;
}

} // namespace

int init_sound() {
    if (sound_state.usable) return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec have{};
    SDL_AudioDeviceID device = open_device(have);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    sound_state.usable = true;
    sound_state.device = device;
    sound_state.rate = have.freq;
    SDL_PauseAudioDevice(device, 0);
    return 1;
}

void quiet_sound_device() {
    if (!sound_state.device || any_voice_playing()) return;
    // Only this thread starts a voice, so none plays from here on. Once paused (under the
    // device's lock) the callback never runs again and the voices need no lock.
    const SDL_AudioDeviceID device = sound_state.device;
    SDL_PauseAudioDevice(device, 1);
    sound_state.device = 0;
    // A phrase that ended in the last buffer left the dip to rise in the next; with nothing
    // playing it is simply whole again, so the next sound does not fade in.
    sound_state.dip = 1.0f;
    try {
        sound_state.closing =
            std::async(std::launch::async, [device] { SDL_CloseAudioDevice(device); });
    } catch (const std::system_error&) {
        SDL_CloseAudioDevice(device);
    }
}

namespace {

// load_sound past its checks, for the number picked for sound; may throw std::bad_alloc before
// the voice is in place.
int load_decoded(int sound, int number, const void* bytes, size_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    auto voice = std::make_unique<Voice>();
    if (size >= 4 && std::memcmp(b, "OggS", 4) == 0) {
        if (!ogg_decodes(b, size)) return 0;
        voice->stream = open_ogg_stream(b, size, sound_state.rate);
        if (!voice->stream) return 0;
        return put_voice(sound, number, std::move(voice));
    }
    Pcm decoded, converted;
    if (!decode_sound(b, size, decoded)) return 0;
    // The cap holds for the sound as it is kept: a low rate or mono grows in the conversion
    // (a 14 MB WAV at 1 kHz mono would take 2.5 GB). Such a WAV is refused.
    if (stereo_bytes_at(decoded, sound_state.rate) > max_pcm_bytes) return 0;
    if (!convert_to_stereo(std::move(decoded), sound_state.rate, converted)) return 0;
    voice->samples = std::move(converted.samples);
    return put_voice(sound, number, std::move(voice));
}

} // namespace

// Ogg Vorbis is kept encoded once its headers and first samples have shown that it decodes:
// long music then costs the caller only that check and its bytes. WAV, a plain copy, is
// converted at once.
int load_sound(int sound, const void* bytes, size_t size) {
    int number = sound_state.voices.pick(sound);
    if (number < 0) return 0;
    free_sound(number);
    if (!sound_state.usable || !bytes) return 0;
    // Without the memory for the whole sound nothing is kept: the number stays empty.
    try {
        return load_decoded(sound, number, bytes, size);
    } catch (const std::bad_alloc&) {
        free_sound(number);
        return 0;
    }
}

int play_sound(int sound, int flags) {
    {
        AudioLock lock;
        Voice* v = find_voice(sound);
        if (!v) return 0;
        v->position = 0;
        v->loop = (flags & 1) != 0;
        v->paused = false;
        v->playing = true;
    }
    wake_device();
    return 1;
}

void stop_sound(int sound) {
    AudioLock lock;
    if (Voice* v = find_voice(sound)) {
        v->playing = v->paused = false;
        v->position = 0;
    }
}

void pause_sound(int sound) {
    AudioLock lock;
    Voice* v = find_voice(sound);
    // Only a sound that is playing has a position worth keeping.
    if (v && v->playing) {
        v->playing = false;
        v->paused = true;
    }
}

void resume_sound(int sound) {
    {
        AudioLock lock;
        Voice* v = find_voice(sound);
        if (!v || v->playing) return;
        if (!v->paused) v->position = 0;
        v->paused = false;
        v->playing = true;
    }
    wake_device();
}

int sound_status(int sound) {
    AudioLock lock;
    const Voice* v = find_voice(sound);
    if (!v) return sound_stopped;
    if (v->playing) return sound_playing;
    return v->paused ? sound_paused : sound_stopped;
}

void set_sound_volume(int sound, int volume) {
    float gain = volume_gain(volume);
    AudioLock lock;
    if (Voice* v = find_voice(sound)) v->gain = gain;
}

void free_sound(int sound) {
    std::unique_ptr<Voice> gone;
    {
        AudioLock lock;
        gone = sound_state.voices.take(sound);
    }
    // The samples are freed outside the lock, so the audio thread never waits on it.
}

void release_sound() {
    finish_closing();
    if (sound_state.device) SDL_CloseAudioDevice(sound_state.device);
    sound_state.device = 0;
    if (sound_state.usable) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound_state.usable = false;
    sound_state.voices.clear();
    sound_state.speech = Voice{};
    sound_state.dip = 1.0f;
    sound_state.mix.clear();
    sound_state.speech_mix.clear();
}

int play_speech_samples(const int16_t* mono, size_t frames, int rate) {
    if (!sound_state.usable || !mono || frames == 0 || rate <= 0) return 0;
    if (frames * 4 > max_pcm_bytes) return 0;
    Voice next;
    try {
        Pcm decoded, converted;
        decoded.rate = rate;
        decoded.channels = 1;
        decoded.samples.assign(mono, mono + frames);
        if (stereo_bytes_at(decoded, sound_state.rate) > max_pcm_bytes) return 0;
        if (!convert_to_stereo(std::move(decoded), sound_state.rate, converted)) return 0;
        next.samples = std::move(converted.samples);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (next.samples.empty()) return 0;
    next.playing = true;
    {
        AudioLock lock;
        std::swap(sound_state.speech, next);
    }
    wake_device();
    // The phrase cut off is freed here, outside the lock.
    return 1;
}

void set_speech_dip(float gain) {
    AudioLock lock;
    sound_state.dip_gain = gain < 0.0f ? 0.0f : gain > 1.0f ? 1.0f : gain;
}

int speech_samples_playing() {
    AudioLock lock;
    return sound_state.speech.playing ? 1 : 0;
}

void stop_speech_samples() {
    Voice gone;
    {
        AudioLock lock;
        std::swap(sound_state.speech, gone);
    }
}

std::string sound_failure() {
    const char* error = SDL_GetError();
    return error && *error ? error : "no sound device";
}
