// What the access mode says: phrases composed from the language files' speech texts and spoken
// through the platform's speech service. A new phrase cuts off the one before, except that a
// phrase reporting a result (a pair found, the last pair) is heard whole before the phrase of
// what follows it by itself (the next screen, the card the focus moved to). Silent when speech
// is off or cannot sound.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Starts the synthesiser in the voice of the current language; false when speech cannot sound
// (the game then plays on silently, and stderr says so once).
bool start_spoken_feedback();
// Takes the voice of the current language (after a change of language); silent on failure.
void follow_speech_language();
// Sets the speech rate (words a minute) and loudness (percent) of the next phrases.
void tune_speech(int rate, int loudness);
// Speaks the phrase when speech is on, cutting off any phrase and dropping a waiting one; an
// empty phrase says nothing.
void say(const std::string& phrase);
// As say, for a phrase that reports a result: say_after_result waits for its end.
void say_result(const std::string& phrase);
// Speaks the phrase once the result phrase sounding now has ended, at once when none sounds;
// a later phrase of this kind replaces one still waiting.
void say_after_result(const std::string& phrase);
// As say, in the voice of the language code (a language's own name); the game language's voice
// is taken again afterwards.
void say_in_language(const std::string& phrase, const std::string& code);
// Starts a waiting phrase when the result before it has ended; called once a frame.
void pump_spoken_feedback();
// True while a phrase waits for a result phrase to end.
bool phrase_waiting();
// The last phrase started while speech was on, whether or not it could sound.
const std::string& last_phrase();
// Silences the phrase playing, if any, and drops a waiting one.
void stop_saying();
// The text of key with each {field} replaced by its value.
std::string phrase(const std::string& key,
                   const std::vector<std::pair<std::string, std::string>>& fields = {});
// Frees the synthesiser (program end).
void release_spoken_feedback();
