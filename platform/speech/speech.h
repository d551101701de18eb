// Speech: phrases synthesised by espeak-ng into memory and played through the sound service's
// mixer above the other sounds. Needs init_sound first; without an audio device or voice data
// every call is silent and returns 0, never an error.
#pragma once

// Non-zero when espeak-ng is ready to synthesise (again 1 when already started); 0 when the
// library or its voice data is missing (every later call then does nothing and returns 0).
int start_speech();
// Non-zero when a voice for the game language code ("de_DE", "pt_BR") or, failing that, English
// is set; 0 when none can be.
int set_speech_voice(const char* language);
// Non-zero when the phrase was synthesised and starts playing above the music, cutting off the
// phrase before; 0 when speech is not ready, there is no audio device or nothing to say.
int speak_text(const char* utf8);
// 1 while a phrase is still sounding, else 0.
int speech_playing();
// Non-zero when the rate in words a minute (clamped to 80..450) is set for the next phrases; 0
// when speech is not ready.
int set_speech_rate(int words_per_minute);
// Sets the loudness of the next phrases, 10..100 percent of full (clamped); the music dips with
// it, so a quieter voice still stands well above the music. Never fails.
void set_speech_loudness(int percent);
// Seconds of speech synthesised since the start, cut phrases counted whole.
double speech_seconds_made();
// Silences the phrase playing, if any.
void stop_speech();
// Frees the synthesiser (program end).
void release_speech();
// espeak-ng cannot be started again once freed (its worker thread deadlocks), so start_speech
// after release_speech returns 0.
