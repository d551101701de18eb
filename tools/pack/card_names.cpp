// Writing and checking the card names member of a data pack.
#include "tools/pack/card_names.h"

#include <cstdio>

namespace {

// Bytes of the UTF-8 character starting at text[i], or 0 when it is broken there.
size_t utf8_length(const std::string& text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return 0;
    // Overlong forms and surrogates are as broken as a missing byte.
    const unsigned char d = n > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    if ((n == 2 && c < 0xC2) || (n == 3 && c == 0xE0 && d < 0xA0) ||
        (n == 3 && c == 0xED && d >= 0xA0) || (n == 4 && c == 0xF0 && d < 0x90) ||
        (n == 4 && (c > 0xF4 || (c == 0xF4 && d >= 0x90))))
        return 0;
    return n;
}

// Whether the character at text[i] of n bytes is a control character (C0, DEL or C1).
bool is_control(const std::string& text, size_t i, size_t n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

// Whether the line names a card by its language key, tCardsNAME01 to tCardsNAME24.
bool is_key_reference(const std::string& line) {
    if (line.size() != 13 || line.compare(0, 11, "=tCardsNAME") != 0) return false;
    const char a = line[11], b = line[12];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    const int n = (a - '0') * 10 + (b - '0');
    return n >= 1 && n <= card_name_count;
}

} // namespace

std::vector<uint8_t> stock_card_names() {
    std::string text;
    for (int card = 1; card <= card_name_count; ++card) {
        char line[32];
        std::snprintf(line, sizeof line, "=tCardsNAME%02d\n", card);
        text += line;
    }
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> card_names_text(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string card_name_from_file(const std::string& file_name) {
    std::string base = file_name.substr(file_name.find_last_of('/') + 1);
    const size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    std::string name;
    for (size_t i = 0; i < stem.size();) {
        size_t n = utf8_length(stem, i);
        const bool broken = n == 0;
        if (broken) n = 1;
        const std::string piece = broken || is_control(stem, i, n) ? "?" : stem.substr(i, n);
        i += n;
        // A leading "=" would make the line a language key, and a leading U+FEFF a byte-order
        // mark that the check refuses.
        if (name.empty() && (piece == "=" || piece == "\xEF\xBB\xBF")) continue;
        if (name.size() + piece.size() > max_card_name_bytes) break;
        name += piece;
    }
    if (name.empty()) {
        for (size_t i = 0; i < base.size() && name.size() < max_card_name_bytes; ++i) {
            const unsigned char c = static_cast<unsigned char>(base[i]);
            name += c < 0x20 || c >= 0x7F || (name.empty() && c == '=') ? '?' : char(c);
        }
    }
    return name;
}

std::vector<std::string> check_card_names(const std::vector<uint8_t>& bytes) {
    std::vector<std::string> problems;
    const std::string text(bytes.begin(), bytes.end());
    // The game matches "=tCardsNAME" keys at the very start of a line.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        problems.push_back("starts with a byte-order mark, which the game would read as part of "
                           "the first name");
        return problems;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    if (lines.size() != size_t(card_name_count)) {
        problems.push_back("has " + std::to_string(lines.size()) + " lines, not " +
                           std::to_string(card_name_count) + " (one name per card)");
        if (lines.size() > size_t(card_name_count)) lines.resize(card_name_count);
    }
    for (size_t number = 1; number <= lines.size(); ++number) {
        const std::string& line = lines[number - 1];
        const std::string where = "line " + std::to_string(number) + ": ";
        if (line.empty()) {
            problems.push_back(where + "the name is empty");
            continue;
        }
        if (line[0] == '=') {
            if (!is_key_reference(line))
                problems.push_back(where + "\"" + line +
                                   "\" is not a card name key (=tCardsNAME01 to =tCardsNAME24)");
            continue;
        }
        if (line.size() > max_card_name_bytes)
            problems.push_back(where + "the name is " + std::to_string(line.size()) +
                               " bytes, more than " + std::to_string(max_card_name_bytes));
        for (size_t i = 0; i < line.size();) {
            const size_t n = utf8_length(line, i);
            if (n == 0) {
                problems.push_back(where + "the name is not valid UTF-8");
                break;
            }
            if (is_control(line, i, n)) {
                problems.push_back(where + "the name holds a control character");
                break;
            }
            i += n;
        }
    }
    return problems;
}
