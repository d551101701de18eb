// Text utilities over UTF-8 texts: colour words, case mapping, number conversion, fields,
// padding and search-and-replace. Characters are code points; a byte that does not start a
// well-formed UTF-8 sequence counts as one character of its own.
#include "platform/util/text_utils.h"

#include <string_view>
#include <vector>

namespace {

// Value that decode_at returns for a malformed sequence; map_characters tells it apart from a real
// U+FFFD in the text by how many bytes were consumed.
constexpr uint32_t replacement_character = 0xFFFD;

// Decodes the code point at text[at] and advances at past it; a malformed sequence yields
// U+FFFD and consumes one byte.
uint32_t decode_at(std::string_view text, size_t& at) {
    // Reads a byte as unsigned so the lead-byte range tests below work whatever the signedness of
    // char.
    const auto byte = [&](size_t i) { return uint32_t(uint8_t(text[i])); };
    uint32_t first = byte(at);
    if (first < 0x80) {
        ++at;
        return first;
    }
    int length = 0;
    uint32_t code = 0;
    uint32_t minimum = 0;
    // C0 and C1 are left out because they can only start overlong two-byte forms; F5 and above
    // would exceed U+10FFFF.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2, code = first & 0x1F, minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3, code = first & 0x0F, minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4, code = first & 0x07, minimum = 0x10000;
    }
    // A lead byte with too few bytes after it consumes only itself, so the remaining bytes are
    // decoded afresh.
    if (length == 0 || at + length > text.size()) {
        ++at;
        return replacement_character;
    }
    for (int i = 1; i < length; ++i) {
        uint32_t next = byte(at + i);
        // A missing continuation byte also consumes just the lead byte, so the byte that broke the
        // sequence is examined again as a start of its own.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return replacement_character;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and surrogates; for example E0 80 80 decodes to
    // 0, below the minimum 0x800, and gives U+FFFD.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return replacement_character;
    }
    at += length;
    return code;
}

// Byte offsets where each character of the text starts, plus the text's length at the end.
std::vector<size_t> character_starts(std::string_view text) {
    std::vector<size_t> starts;
    size_t at = 0;
    while (at < text.size()) {
        starts.push_back(at);
        decode_at(text, at);
    }
    // The closing entry lets starts[i] serve as the end of character i-1; "añ" (61 C3 B1) gives
    // {0, 1, 3}, so there are 2 characters.
    starts.push_back(text.size());
    return starts;
}

// Capital letter of a small Latin, Greek or Cyrillic letter; other code points unchanged.
uint32_t upper_of(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0xE0) return c;
    // Latin-1 small letters sit 32 above their capitals, except 0xF7, the division sign.
    if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
    if (c == 0xFF) return 0x178;
    if (c == 0x131) return 'I';
    // In these ranges the capital is the even code and the small letter the odd one, so clearing
    // bit 0 gives the capital.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~1u;
    // In these ranges the capital is odd, so an even small letter goes down by one.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    // Final sigma is handled before the range below, which would otherwise map it to 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3CB) return c - 32;
    if (c == 0x3AC) return 0x386;
    // Accented epsilon, eta and iota (0x3AD..0x3AF) map to 0x388..0x38A.
    if (c >= 0x3AD && c <= 0x3AF) return c - 37;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 63;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

// Small letter of a capital Latin, Greek or Cyrillic letter; other code points unchanged.
uint32_t lower_of(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    // Latin-1 capitals 0xC0..0xDE gain 32, except 0xD7, the multiplication sign.
    if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
    if (c == 0x178) return 0xFF;
    if (c == 0x130) return 'i';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1u;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    // 0x3A2 is skipped so nothing maps to final sigma 0x3C2.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// The text with every well-formed character mapped; malformed bytes are kept as they are.
template <class Mapping> std::string map_characters(const std::string& text, Mapping mapping) {
    std::string result;
    result.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t start = at;
        uint32_t code = decode_at(text, at);
        // Only a single consumed byte of 0x80 or above can be malformed, because a real U+FFFD
        // takes three bytes; such a byte is copied so invalid input survives unchanged.
        if (code == replacement_character && at - start == 1 && uint8_t(text[start]) >= 0x80) {
            result += text[start];
        } else {
            result += utf8_char(mapping(code));
        }
    }
    return result;
}

// Code points above U+FFFF become a surrogate pair; U+1F600 becomes 0xF600 after the subtraction,
// giving D83D and DE00.
void append_units(std::u16string& units, uint32_t code) {
    if (code < 0x10000) {
        units += char16_t(code);
    } else {
        code -= 0x10000;
        units += char16_t(0xD800 + (code >> 10));
        units += char16_t(0xDC00 + (code & 0x3FF));
    }
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is at least every base used, so any other character ends the digit loop.
    return 99;
}

} // namespace

uint32_t rgb(int red, int green, int blue) {
    return rgba(red, green, blue, 0);
}

uint32_t rgba(int red, int green, int blue, int alpha) {
    // Red goes in the low byte: rgb(193, 212, 108) gives 0x006CD4C1.
    return uint32_t(red & 255) | uint32_t(green & 255) << 8 | uint32_t(blue & 255) << 16 |
           uint32_t(alpha & 255) << 24;
}

// UTF-8 and UTF-16 represent the same code points, so equal bytes mean equal units.
int text_equal(const std::string& a, const std::string& b) {
    return a == b ? 1 : 0;
}

std::string upper_case(const std::string& text) {
    return map_characters(text, upper_of);
}

std::string lower_case(const std::string& text) {
    return map_characters(text, lower_of);
}

std::string number_text(int64_t number) {
    return std::to_string(number);
}

int64_t text_number(const std::string& text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    // The sign is read once; for "+" negative becomes false.
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    uint64_t base = 10;
    if (at < text.size() && text[at] == '$') {
        base = 16, ++at;
    } else if (at < text.size() && text[at] == '%') {
        base = 2, ++at;
    }
    // Unsigned arithmetic wraps instead of overflowing.
    uint64_t value = 0;
    for (; at < text.size(); ++at) {
        int digit = digit_value(text[at]);
        // For example "$ff" gives 255 and "%102" gives 2, because the digit 2 ends a binary
        // number.
        if (uint64_t(digit) >= base) break;
        value = value * base + uint64_t(digit);
    }
    // Negation happens in unsigned arithmetic before the cast, so "-5" becomes 2^64 - 5, which
    // reads back as -5.
    return int64_t(negative ? 0 - value : value);
}

std::string text_field(const std::string& text, int index, const std::string& separator) {
    if (index < 1) return "";
    if (separator.empty()) return index == 1 ? text : "";
    size_t start = 0;
    // Skips index - 1 separators; text_field("a,b,,c", 3, ",") starts at offset 4, finds the next
    // separator there and returns "".
    for (int field = 1; field < index; ++field) {
        size_t found = text.find(separator, start);
        if (found == std::string::npos) return "";
        start = found + separator.size();
    }
    size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string pad_left(const std::string& text, int width, const std::string& fill) {
    if (width < 1) return "";
    std::vector<size_t> starts = character_starts(text);
    int length = int(starts.size()) - 1;
    // starts[width] is the byte offset just past the width-th character, so a cut never splits a
    // multibyte character.
    if (length >= width) return text.substr(0, starts[width]);
    std::string fill_character = " ";
    // The fill is not empty here, so its character_starts has at least two entries and [1] ends
    // its first character.
    if (!fill.empty()) fill_character = fill.substr(0, character_starts(fill)[1]);
    std::string result;
    for (int i = length; i < width; ++i) result += fill_character;
    return result + text;
}

std::string right_part(const std::string& text, int n) {
    if (n < 1) return "";
    std::vector<size_t> starts = character_starts(text);
    int length = int(starts.size()) - 1;
    if (n >= length) return text;
    // For "añb" with n = 2, starts is {0, 1, 3, 4} and starts[1] = 1 gives "ñb".
    return text.substr(starts[length - n]);
}

int count_occurrences(const std::string& text, const std::string& part) {
    if (part.empty()) return 0;
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        ++count, at += part.size();
    return count;
}

std::string replace_text(const std::string& text, const std::string& part,
                         const std::string& replacement) {
    if (part.empty()) return text;
    std::string result;
    size_t start = 0;
    // The search resumes in the original text past each match, so text inside a replacement is
    // never matched again.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, start)) {
        result.append(text, start, at - start);
        result += replacement;
        start = at + part.size();
    }
    result.append(text, start, std::string::npos);
    return result;
}

int compare_texts(const std::string& a, const std::string& b, bool ignore_case) {
    // Comparing UTF-16 units puts characters above U+FFFF, whose leading unit is D800..DBFF, below
    // U+E000..U+FFFF, unlike code-point order.
    std::u16string left = utf16_units(ignore_case ? lower_case(a) : a);
    std::u16string right = utf16_units(ignore_case ? lower_case(b) : b);
    int order = left.compare(right);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::u16string utf16_units(const std::string& text) {
    std::u16string units;
    units.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) append_units(units, decode_at(text, at));
    return units;
}

std::string utf8_char(uint32_t code) {
    // Surrogates and values past U+10FFFF are encoded as U+FFFD.
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = replacement_character;
    std::string bytes;
    if (code < 0x80) {
        bytes += char(code);
    } else if (code < 0x800) {
        bytes += char(0xC0 | (code >> 6));
        bytes += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes += char(0xE0 | (code >> 12));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    } else {
        bytes += char(0xF0 | (code >> 18));
        bytes += char(0x80 | ((code >> 12) & 0x3F));
        bytes += char(0x80 | ((code >> 6) & 0x3F));
        bytes += char(0x80 | (code & 0x3F));
    }
    return bytes;
}
