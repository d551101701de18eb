// Card names of a data pack: the optional member cardnames.txt, made and checked for the tools
// through the platform's one reader and writer of it (platform/pack/card_names_member.h, which
// also tells its format).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pack/card_names_member.h"

// The stock deck's member: every card named by its language key, so names follow the language.
std::vector<uint8_t> stock_card_names();
// The member holding the 24 names, LF line ends; the caller passes names made by
// card_name_from_file (an unfit name would make the member invalid).
std::vector<uint8_t> card_names_text(const std::vector<std::string>& names);
// The card name for a picture file: its name without folder and extension ("grandma.jpg" gives
// "grandma"), control characters and broken UTF-8 made "?", cut at 64 bytes on a character
// boundary, a leading "=" or U+FEFF dropped; the whole file name when nothing else is left.
std::string card_name_from_file(const std::string& file_name);
// The problems of a member's bytes, one a line naming the line ("line 3: ..."); empty when the
// game can read every name.
std::vector<std::string> check_card_names(const std::vector<uint8_t>& bytes);
