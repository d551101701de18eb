// Card names of a data pack: the optional member cardnames.txt, UTF-8 text of exactly 24 lines
// (LF or CR LF), line N naming card N (card01.png ...). A line "=tCardsNAME07" stands for that
// language text in the game's language; any other line is the name itself, at most 64 bytes
// without control characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* card_names_member = "cardnames.txt";
constexpr int card_name_count = 24;
constexpr size_t max_card_name_bytes = 64;
// The largest valid member: 24 names of 64 bytes, each ended by CR LF.
constexpr size_t card_names_buffer = card_name_count * (max_card_name_bytes + 2);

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
