// Speech service over libespeak-ng in synchronous mode: a phrase is synthesised whole into a
// buffer on the caller's thread, its leading silence cut, and handed to the sound service's
// speech channel, which resamples it to the device's format and mixes it above the music.
#include "platform/speech/speech.h"
#include "platform/sound/speech_channel.h"
#include "platform/speech/voice_choice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

// Longest phrase synthesised; the game's phrases are a few words.
constexpr size_t max_phrase_bytes = 2000;
// Samples quieter than this at the start of a phrase are cut, so it sounds as soon as it plays.
constexpr int silence_level = 48;
// Every phrase is brought to this peak at full loudness, so all voices and languages sound
// equally loud; a phrase is never raised more than max_raise times.
constexpr float phrase_peak = 0.89f * 32767.0f;
constexpr float max_raise = 8.0f;
// The music's gain under a phrase at full loudness: the music, itself brought to a peak of
// -1 dBFS, then sits at least 10 dB under the voice in its loudest passages too (whichever
// passage a phrase falls on; 0.07 left only 9.9 to 10.8 dB on the loudest ones).
constexpr float music_under_speech = 0.04f;
constexpr int lowest_loudness = 10;

struct SpeechState {
    bool tried = false;          // start_speech ran
    bool ready = false;          // the synthesiser is initialised
    bool voiced = false;         // a voice is set
    int rate = 0;                // samples per second of the synthesised speech
    std::vector<int16_t> phrase; // filled by the synthesis callback
    bool out_of_memory = false;
    std::string fallback_reported; // the language whose fallback was last written to stderr
    bool no_voice_reported = false;
    float loudness = 1.0f;   // 0.1..1 of the full phrase level
    double seconds_made = 0; // every phrase synthesised, counted whole
};

SpeechState speech;

int collect_samples(short* samples, int count, espeak_EVENT*) {
    if (!samples || count <= 0) return 0;
    try {
        speech.phrase.insert(speech.phrase.end(), samples, samples + count);
    } catch (const std::bad_alloc&) {
        speech.out_of_memory = true;
        return 1; // stops the synthesis
    }
    return 0;
}

// The name of the installed voice that speaks the language, or empty.
std::string voice_speaking(const std::string& language) {
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    if (!voices) return {};
    for (const espeak_VOICE** v = voices; *v; ++v) {
        if (!(*v)->name) continue;
        for (const std::string& spoken : unpack_voice_languages((*v)->languages))
            if (spoken == language) return (*v)->name;
    }
    return {};
}

// Scales the samples so that their peak is the phrase level times the loudness.
void bring_to_level(int16_t* samples, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    if (peak == 0) return;
    const float gain = std::min(max_raise, phrase_peak / float(peak)) * speech.loudness;
    for (size_t i = 0; i < count; ++i) {
        const float v = float(samples[i]) * gain;
        samples[i] = int16_t(v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v);
    }
}

} // namespace

int start_speech() {
    if (speech.tried) return speech.ready ? 1 : 0;
    speech.tried = true;
    espeak_ng_InitializePath(nullptr);
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (status == ENS_OK)
        status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status != ENS_OK) {
        char message[256] = "";
        espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
        std::fprintf(stderr, "Speech is off: espeak-ng could not start (%s)\n", message);
        espeak_ng_ClearErrorContext(&context);
        return 0;
    }
    espeak_SetSynthCallback(collect_samples);
    speech.rate = espeak_ng_GetSampleRate();
    if (speech.rate <= 0) {
        std::fprintf(stderr, "Speech is off: espeak-ng gives no sample rate\n");
        espeak_ng_Terminate();
        return 0;
    }
    speech.ready = true;
    return 1;
}

int set_speech_voice(const char* language) {
    if (!speech.ready) return 0;
    const std::vector<std::string> candidates = voice_languages_for(language);
    for (size_t i = 0; i < candidates.size(); ++i) {
        const std::string name = voice_speaking(candidates[i]);
        if (name.empty() || espeak_ng_SetVoiceByName(name.c_str()) != ENS_OK) continue;
        speech.voiced = true;
        // English stands in for a language without a voice; said once per language.
        const bool fallback =
            candidates[i].rfind("en", 0) == 0 && language && std::strncmp(language, "en", 2) != 0;
        const std::string asked = language ? language : "";
        if (fallback && speech.fallback_reported != asked) {
            speech.fallback_reported = asked;
            std::fprintf(stderr, "Speech: no voice for %s, speaking English\n", asked.c_str());
        }
        return 1;
    }
    speech.voiced = false;
    if (!speech.no_voice_reported) {
        speech.no_voice_reported = true;
        std::fprintf(stderr, "Speech is off: espeak-ng has no voice for %s nor English\n",
                     language ? language : "(none)");
    }
    return 0;
}

int speak_text(const char* utf8) {
    if (!speech.ready) return 0;
    stop_speech_samples();
    if (!utf8 || !*utf8) return 0;
    const size_t length = std::strlen(utf8);
    if (length > max_phrase_bytes) return 0;
    if (!speech.voiced && !set_speech_voice("en_GB")) return 0;
    speech.phrase.clear();
    speech.out_of_memory = false;
    const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8, length + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, nullptr);
    if (status != ENS_OK || speech.out_of_memory) {
        speech.phrase.clear();
        return 0;
    }
    size_t start = 0;
    while (start < speech.phrase.size() && std::abs(int(speech.phrase[start])) < silence_level)
        ++start;
    const size_t frames = speech.phrase.size() - start;
    speech.seconds_made += double(frames) / speech.rate;
    bring_to_level(speech.phrase.data() + start, frames);
    const int played =
        frames ? play_speech_samples(speech.phrase.data() + start, frames, speech.rate) : 0;
    speech.phrase.clear();
    return played;
}

int set_speech_rate(int words_per_minute) {
    if (!speech.ready) return 0;
    const int rate = std::clamp(words_per_minute, int(espeakRATE_MINIMUM), int(espeakRATE_MAXIMUM));
    return espeak_SetParameter(espeakRATE, rate, 0) == EE_OK ? 1 : 0;
}

void set_speech_loudness(int percent) {
    speech.loudness = float(std::clamp(percent, lowest_loudness, 100)) / 100.0f;
    set_speech_dip(music_under_speech * speech.loudness);
}

double speech_seconds_made() {
    return speech.seconds_made;
}

int speech_playing() {
    return speech.ready ? speech_samples_playing() : 0;
}

void stop_speech() {
    if (speech.ready) stop_speech_samples();
}

void release_speech() {
    if (!speech.ready) return;
    stop_speech_samples();
    espeak_ng_Terminate();
    speech.ready = speech.voiced = false;
    speech.phrase = std::vector<int16_t>();
}
