// The card names member of a data pack, cardnames.txt: UTF-8 text of exactly 24 lines (LF or
// CR LF), line N naming card N (card01.png ...). A line "=tCardsNAME07" stands for that language
// text in the game's language; any other line is the name itself, at most 64 bytes without
// control characters. The one reader and writer of the member, for the game and the tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr const char* card_names_member = "cardnames.txt";
constexpr int card_name_count = 24;
constexpr size_t max_card_name_bytes = 64;
// The largest valid member: 24 names of 64 bytes, each ended by CR LF.
constexpr size_t card_names_buffer = card_name_count * (max_card_name_bytes + 2);

// What reading a member gives.
struct CardNamesReading {
    std::vector<std::string> names;    // the 24 lines as written; empty when they cannot be read
    std::vector<std::string> problems; // every departure from the format, one a line
};

// Reads a member's bytes. The names are there when the game can speak them: 24 lines of 1 to
// 64 bytes without C0 control characters or DEL. A key beyond tCardsNAME01..24, broken UTF-8, a
// C1 control character or a byte-order mark are problems ("line 3: ...") that leave them there.
CardNamesReading read_card_names_member(const std::string& bytes);
// The member holding the names, each on a line ended by LF.
std::string card_names_member_text(const std::vector<std::string>& names);
// Bytes of the UTF-8 character starting at text[i]; 0 where it is broken (a missing byte, an
// overlong form or a surrogate).
size_t utf8_length_at(const std::string& text, size_t i);
// Whether the character of n bytes at text[i] is a control character (C0, DEL or C1).
bool control_character_at(const std::string& text, size_t i, size_t n);
