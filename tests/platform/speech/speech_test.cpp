// Speech service: voice choice by game language, synthesis through the sound service's mixer,
// and the silent paths (no synthesiser, no device, nothing to say).
#include "platform/sound/sound.h"
#include "platform/sound/speech_channel.h"
#include "platform/speech/speech.h"
#include "platform/speech/voice_choice.h"
#include "tests/platform/child_process.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

// The whole output of SDL's disk audio driver for a run: 16-bit stereo at the device's rate.
class DiskOutput : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/speech_disk_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder = name;
        output = folder + "/out.raw";
    }
    void TearDown() override {
        std::remove(output.c_str());
        std::remove(wav.c_str());
        rmdir(folder.c_str());
    }
    // Runs body in a child whose sound goes to the output file; the child's exit status.
    int run(const std::function<int()>& body) {
        return run_in_child(
            [&] {
                setenv("SDL_AUDIODRIVER", "disk", 1);
                setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
                if (!init_sound()) return 100;
                const int result = body();
                release_sound(); // closes the file
                return result;
            },
            30);
    }
    std::vector<int16_t> samples() const {
        std::vector<int16_t> all;
        std::FILE* f = std::fopen(output.c_str(), "rb");
        if (!f) return all;
        int16_t buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, sizeof buffer[0], 4096, f)) > 0)
            all.insert(all.end(), buffer, buffer + n);
        std::fclose(f);
        return all;
    }
    std::string folder, output, wav;
};

// Waits while the phrase sounds, at most five seconds, then lets a little more audio out.
bool wait_for_phrase() {
    for (int i = 0; i < 500 && speech_playing(); ++i) SDL_Delay(10);
    SDL_Delay(150);
    return !speech_playing();
}

TEST_F(DiskOutput, SpeechSoundsInTheOutputAndNothingElseDoes) {
    struct Case {
        const char* phrase; // nullptr: speech started but nothing said
        bool sounds;
    };
    const Case cases[] = {{"row 2, card 5, face down", true}, {nullptr, false}};
    for (const Case& c : cases) {
        ASSERT_EQ(run([&] {
                      if (!start_speech() || !set_speech_voice("en_GB")) return 101;
                      if (c.phrase && !speak_text(c.phrase)) return 1;
                      if (!c.phrase) SDL_Delay(500);
                      if (!wait_for_phrase()) return 2;
                      release_speech();
                      return 0;
                  }),
                  0);
        const std::vector<int16_t> out = samples();
        ASSERT_GT(out.size(), 44100u / 4) << "the disk driver wrote little or nothing";
        int peak = 0;
        size_t loud = 0;
        for (int16_t v : out) {
            peak = std::max(peak, std::abs(int(v)));
            if (std::abs(int(v)) > 1000) ++loud;
        }
        if (c.sounds) {
            EXPECT_GT(peak, 4000) << "no speech in the output";
            // A phrase of six words lasts well over half a second of stereo samples.
            EXPECT_GT(loud, 44100u / 10) << "the speech in the output is too short";
        } else {
            EXPECT_EQ(peak, 0) << "sound without a phrase";
        }
    }
}

// A mono 16-bit WAV of one constant level at 44,100 Hz, so the mixer's output shows its gain.
std::vector<uint8_t> level_wav(int16_t level, size_t frames) {
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(uint32_t(36 + frames * 2), 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(frames * 2), 4);
    for (size_t i = 0; i < frames; ++i) put(uint16_t(level), 2);
    return out;
}

TEST_F(DiskOutput, MusicDipsWhileAPhraseSoundsAndComesBack) {
    constexpr int16_t level = 8000;
    ASSERT_EQ(run([&] {
                  const std::vector<uint8_t> music = level_wav(level, 44100);
                  if (!load_sound(1, music.data(), music.size()) || !play_sound(1, 1)) return 101;
                  if (!start_speech() || !set_speech_voice("de_DE")) return 102;
                  SDL_Delay(300);
                  if (!speak_text("Reihe 2, Karte 5, verdeckt")) return 1;
                  if (!wait_for_phrase()) return 2;
                  SDL_Delay(300);
                  release_speech();
                  return 0;
              }),
              0);
    const std::vector<int16_t> out = samples();
    ASSERT_GT(out.size(), 44100u);
    // The music alone at first, untouched.
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first; // the device may start before it
    ASSERT_LT(first + 4410, out.size());
    for (size_t i = first; i < first + 4410; ++i) ASSERT_EQ(out[i], level) << i;
    // The phrase: where the output leaves the music's level.
    size_t start = first;
    while (start < out.size() && out[start] == level) ++start;
    ASSERT_LT(start + 44100 / 2, out.size()) << "the phrase never sounded";
    // Over a quarter second into the phrase the music sits at the dip, speech swinging about it.
    double sum = 0;
    const size_t from = start + 44100 / 5, count = 44100 / 4;
    for (size_t i = from; i < from + count; ++i) sum += out[i];
    const double mean = sum / double(count);
    EXPECT_NEAR(mean, level * speech_dip_gain, level * 0.15) << "the music did not dip";
    // The last tenth of a second: the phrase over, the music back at its level.
    for (size_t i = out.size() - 4410; i < out.size(); ++i) ASSERT_EQ(out[i], level) << i;
}

} // namespace
