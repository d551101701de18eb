// Phrases from the language files, spoken through the platform's speech service. A game that
// cannot speak (no voice data, no audio device) plays on silently; stderr says so once. A result
// phrase holds back the automatic phrase that follows it until it has been heard whole.

#include "game/flow/spoken_feedback.h"

#include <cstdio>

#include "game/content/languages.h"
#include "game/flow/access_state.h"
#include "game/program_state.h"
#include "platform/speech/speech.h"

namespace {

bool ready = false;
bool silence_reported = false;
std::string last_words;
bool result_sounding = false; // the phrase sounding now reports a result
std::string waiting;          // said once that result has ended
int words_per_minute = 0;     // the rate asked for, taken again with every voice; 0 the voice's

void report_silence(const char* why) {
    if (silence_reported) return;
    silence_reported = true;
    std::fprintf(stderr, "Quillora: speech is silent: %s\n", why);
}

void speak(const std::string& words) {
    last_words = words;
    if (!ready) {
        report_silence("the speech synthesiser or its voice data is missing");
        return;
    }
    if (!speak_text(words.c_str())) report_silence("the phrase could not be played");
}

// Whether the result phrase last started still sounds.
bool result_still_sounding() {
    if (result_sounding && !(ready && speech_playing())) result_sounding = false;
    return result_sounding;
}

} // namespace

bool start_spoken_feedback() {
    ready = start_speech() != 0;
    if (!ready) {
        report_silence("the speech synthesiser or its voice data is missing");
        return false;
    }
    follow_speech_language();
    return true;
}

void follow_speech_language() {
    if (!ready) return;
    if (!set_speech_voice(current_language.c_str()))
        report_silence("no voice for the game language or English could be loaded");
    else if (words_per_minute > 0)
        set_speech_rate(words_per_minute);
}

void tune_speech(int rate, int loudness) {
    set_speech_loudness(loudness);
    words_per_minute = rate;
    if (ready) set_speech_rate(rate);
}

void say(const std::string& words) {
    if (!speech_on || words.empty()) return;
    waiting.clear();
    result_sounding = false;
    speak(words);
}

void say_result(const std::string& words) {
    if (!speech_on || words.empty()) return;
    say(words);
    result_sounding = true;
}

void say_after_result(const std::string& words) {
    if (!speech_on || words.empty()) return;
    if (result_still_sounding()) {
        waiting = words;
        return;
    }
    say(words);
}

void say_in_language(const std::string& words, const std::string& code) {
    if (!speech_on || words.empty()) return;
    if (!ready || code == current_language || !set_speech_voice(code.c_str())) {
        say(words);
        return;
    }
    if (words_per_minute > 0) set_speech_rate(words_per_minute);
    say(words);
    follow_speech_language();
}

void pump_spoken_feedback() {
    if (waiting.empty() || result_still_sounding()) return;
    const std::string words = waiting;
    waiting.clear();
    if (speech_on) speak(words);
}

bool phrase_waiting() {
    return !waiting.empty();
}

const std::string& last_phrase() {
    return last_words;
}

void stop_saying() {
    waiting.clear();
    result_sounding = false;
    if (ready) stop_speech();
}

std::string phrase(const std::string& key,
                   const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string words = text(key);
    for (const auto& [field, value] : fields) {
        const size_t at = words.find(field);
        if (at != std::string::npos) words.replace(at, field.size(), value);
    }
    return words;
}

void release_spoken_feedback() {
    if (ready) release_speech();
    ready = false;
}
