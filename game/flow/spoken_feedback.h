// What the access mode says: phrases composed from the language files' speech texts and spoken
// through the platform's speech service, a new phrase cutting off the one before. Silent when
// speech is off or cannot sound.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Starts the synthesiser in the voice of the current language; false when speech cannot sound
// (the game then plays on silently, and stderr says so once).
bool start_spoken_feedback();
// Takes the voice of the current language (after a change of language); silent on failure.
void follow_speech_language();
// Speaks the phrase when speech is on; an empty phrase says nothing.
void say(const std::string& phrase);
// The last phrase given to say while speech was on, whether or not it could sound.
const std::string& last_phrase();
// Silences the phrase playing, if any.
void stop_saying();
// The text of key with each {field} replaced by its value.
std::string phrase(const std::string& key,
                   const std::vector<std::pair<std::string, std::string>>& fields = {});
// Frees the synthesiser (program end).
void release_spoken_feedback();
