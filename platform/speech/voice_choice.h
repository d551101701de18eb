// Choosing an espeak-ng voice for a game language code. Internal to the speech service; pure
// so that tests can check it without the voice data.
#pragma once

#include <string>
#include <vector>

// espeak-ng language names to try for a game language code, best first: "pt_BR" gives
// "pt-br", "pt"; English ("en-gb", "en", "en-us") always ends the list as the fallback.
std::vector<std::string> voice_languages_for(const char* language);
// The languages a voice speaks, from espeak-ng's packed list (a priority byte, then a
// zero-terminated name, repeated; an empty name ends it).
std::vector<std::string> unpack_voice_languages(const char* packed);
