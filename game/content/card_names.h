// The spoken names of the 24 cards, read from the data pack's cardnames.txt: one line per card
// in card order, either the name itself or "=" and a language key whose text names the card in
// the current language. A pack without the member, or with a malformed one, has no names.
// Lifetime: read once when the access mode starts; lives for the whole run.
#pragma once

#include <string>

// Reads the names from the data pack at pack_path (the one in use: data_pack_path); false (and no
// names) when the member is missing or malformed. Writes no log line.
bool load_card_names(const std::string& pack_path);
// Parses the text of cardnames.txt into the 24 names with the platform's reader; false (and no
// names) when it is not 24 lines of 1 to 64 bytes without control characters.
bool read_card_names(const std::string& text);
// The spoken name of card 0..23 in the current language; "card" and its number (tSpeechCARD)
// when the pack has no names or the name's key has no text.
std::string card_name(int card);
