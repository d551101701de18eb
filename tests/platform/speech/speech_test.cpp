// Speech service: voice choice by game language, synthesis through the sound service's mixer,
// and the silent paths (no synthesiser, no device, nothing to say).
#include "platform/sound/sound.h"
#include "platform/speech/speech.h"
#include "platform/speech/voice_choice.h"
#include "tests/platform/child_process.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(VoiceChoice, GameCodesMapToEspeakLanguagesWithEnglishLast) {
    struct Case {
        const char* code;
        Names expected;
    };
    const Case cases[] = {
        {"pt_BR", {"pt-br", "pt", "en-gb", "en", "en-us"}},
        {"de_DE", {"de-de", "de", "en-gb", "en", "en-us"}},
        {"en_GB", {"en-gb", "en", "en-us"}},
        {"sv", {"sv", "en-gb", "en", "en-us"}},
        {"", {"en-gb", "en", "en-us"}},
        {nullptr, {"en-gb", "en", "en-us"}},
        {"../x", {"en-gb", "en", "en-us"}}, // never a path into the voice data
        {"_DE", {"en-gb", "en", "en-us"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(voice_languages_for(c.code), c.expected) << (c.code ? c.code : "null");
}

TEST(VoiceChoice, UnpacksEspeakLanguageLists) {
    const char packed[] = "\x05pt-br\0\x06pt\0";
    EXPECT_EQ(unpack_voice_languages(packed), (Names{"pt-br", "pt"}));
    EXPECT_EQ(unpack_voice_languages(""), Names{});
    EXPECT_EQ(unpack_voice_languages(nullptr), Names{});
}

// The speech and sound services hold program-wide state and espeak-ng starts once per
// process, so every case that starts them runs in a child of its own; the child's exit status
// names the step that failed (0 when all held).

TEST(Speech, EveryGameLanguageHasAVoice) {
    EXPECT_EQ(run_in_child([] {
                  if (!start_speech()) return 100;
                  int step = 0;
                  for (const char* code : {"de_DE", "en_GB", "es_ES", "fr_FR", "hu_HU", "it_IT",
                                           "nl_NL", "pl_PL", "pt_BR", "sv_SE", "xx_XX"}) {
                      ++step;
                      if (!set_speech_voice(code)) return step;
                  }
                  release_speech();
                  return 0;
              }),
              0);
}

TEST(Speech, PhrasePlaysAboveTheMixerAndStops) {
    EXPECT_EQ(run_in_child([] {
                  if (!init_sound() || !start_speech() || !set_speech_voice("en_GB")) return 100;
                  if (!speak_text("row 2, card 5, face down")) return 1;
                  if (speech_playing() != 1) return 2;
                  stop_speech();
                  if (speech_playing() != 0) return 3;
                  // A new phrase cuts off the last; nothing to say says nothing.
                  if (!speak_text("a pair: anchor") || !speak_text("no pair")) return 4;
                  if (speak_text("") || speech_playing()) return 5;
                  if (speak_text(nullptr)) return 6;
                  release_speech();
                  // Freed for good: nothing starts or speaks again.
                  if (start_speech() || speak_text("hello")) return 7;
                  release_sound();
                  return 0;
              }),
              0);
}

TEST(Speech, SilentWithoutSynthesiserOrDevice) {
    EXPECT_EQ(run_in_child([] {
                  // Not started: every call is a quiet no-op.
                  if (set_speech_voice("en_GB") || speak_text("hello") || speech_playing())
                      return 1;
                  stop_speech();
                  release_speech();
                  return 0;
              }),
              0);
    EXPECT_EQ(run_in_child([] {
                  // Started but no audio device: synthesis works, nothing plays.
                  if (!start_speech() || !set_speech_voice("fr_FR")) return 100;
                  if (speak_text("bonjour") || speech_playing()) return 1;
                  release_speech();
                  return 0;
              }),
              0);
}

TEST(Speech, MissingVoiceDataTurnsSpeechOff) {
    char folder[] = "/tmp/speech_test_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    EXPECT_EQ(run_in_child([&folder] {
                  // espeak-ng takes an existing folder without its data as the data path.
                  setenv("ESPEAK_DATA_PATH", folder, 1);
                  if (!init_sound()) return 100;
                  if (start_speech()) return 1;
                  if (set_speech_voice("en_GB") || speak_text("hello") || speech_playing())
                      return 2;
                  release_speech();
                  release_sound();
                  return 0;
              }),
              0);
    rmdir(folder);
}

} // namespace
