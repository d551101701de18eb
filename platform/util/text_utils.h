// Text utilities: colour words and small operations on texts. Texts are UTF-8 std::strings;
// "characters" are Unicode code points, and comparisons follow UTF-16 code units so that the
// order matches the rest of the platform layer.
#pragma once

#include <cstdint>
#include <string>

// The parts of a colour word: red, green and blue, and alpha.
inline constexpr uint32_t rgb_mask = 0x00FFFFFFu;
inline constexpr uint32_t alpha_mask = 0xFF000000u;

// The colour word red + green * 256 + blue * 65536 with alpha 0; each channel is taken modulo 256.
uint32_t rgb(int red, int green, int blue);
// The colour word with alpha in bits 24-31; each channel is taken modulo 256.
uint32_t rgba(int red, int green, int blue, int alpha);
// 1 when both texts are equal unit by unit (letter case counts), else 0.
int text_equal(const std::string& a, const std::string& b);
// The text in capitals (Latin, Greek and Cyrillic letters); other characters are kept.
std::string upper_case(const std::string& text);
// The text in small letters (Latin, Greek and Cyrillic letters); other characters are kept.
std::string lower_case(const std::string& text);
// Decimal text of the number, with a leading "-" when negative.
std::string number_text(int64_t number);
// Leading blanks/tabs skipped, optional sign, then decimal digits ("$" hex, "%" binary) up to the
// first other character; 0 when there are none. Overflow wraps modulo 2^64.
int64_t text_number(const std::string& text);
// The index-th field (from 1) between separators, "" beyond the last or for an index below 1;
// a separator of several characters is matched as a whole, an empty one never matches.
std::string text_field(const std::string& text, int index, const std::string& separator);
// Exactly width characters: the first character of fill (a blank when fill is empty) in front of
// a shorter text, a longer text cut to its first width characters; "" for a width below 1.
std::string pad_left(const std::string& text, int width, const std::string& fill);
// The last n characters (the whole text when it is shorter, "" for n below 1).
std::string right_part(const std::string& text, int n);
// The number of non-overlapping occurrences of part, scanning from the left; 0 for an empty part.
int count_occurrences(const std::string& text, const std::string& part);
// The text with every non-overlapping occurrence of part replaced; unchanged for an empty part.
std::string replace_text(const std::string& text, const std::string& part,
                         const std::string& replacement);
// Three-way comparison over UTF-16 code units: negative, 0 or positive; with ignore_case small
// and capital letters count as equal (both compared in small letters).
int compare_texts(const std::string& a, const std::string& b, bool ignore_case);
// The UTF-16 code units of a UTF-8 text; each byte of a malformed sequence gives U+FFFD.
std::u16string utf16_units(const std::string& text);
// The UTF-8 text of one code point (U+FFFD for surrogates and values beyond U+10FFFF).
std::string utf8_char(uint32_t code_point);
