// Phrases from the language files, spoken through the platform's speech service. A game that
// cannot speak (no voice data, no audio device) plays on silently; stderr says so once.

#include "game/flow/spoken_feedback.h"

#include <cstdio>

#include "game/content/languages.h"
#include "game/flow/access_mode.h"
#include "game/program_state.h"
#include "platform/speech/speech.h"

namespace {

bool ready = false;
bool silence_reported = false;
std::string last_words;

void report_silence(const char* why) {
    if (silence_reported) return;
    silence_reported = true;
    std::fprintf(stderr, "Quillora: speech is silent: %s\n", why);
}

void speak(const std::string& words) {
    if (words.empty()) return;
    if (!ready) {
        report_silence("the speech synthesiser or its voice data is missing");
        return;
    }
    if (!speak_text(words.c_str())) report_silence("the phrase could not be played");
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
    if (ready && !set_speech_voice(current_language.c_str()))
        report_silence("no voice for the game language or English could be loaded");
}

void say(const std::string& words) {
    if (!speech_on || words.empty()) return;
    last_words = words;
    speak(words);
}

const std::string& last_phrase() {
    return last_words;
}

void stop_saying() {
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
