// Reading and writing the card names member. Reading splits the lines once, decides whether the
// game can take the names, and names every departure from the format for the deck tool's check.
#include "platform/pack/card_names_member.h"

namespace {

// Whether the line names a card by its language key, tCardsNAME01 to tCardsNAME24.
bool is_key_reference(const std::string& line) {
    if (line.size() != 13 || line.compare(0, 11, "=tCardsNAME") != 0) return false;
    const char a = line[11], b = line[12];
    if (a < '0' || a > '9' || b < '0' || b > '9') return false;
    const int n = (a - '0') * 10 + (b - '0');
    return n >= 1 && n <= card_name_count;
}

// Whether the game can speak the line: 1 to 64 bytes, none of them a C0 control or DEL.
bool speakable(const std::string& line) {
    if (line.empty() || line.size() > max_card_name_bytes) return false;
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The problems of one line, each starting with where.
void check_line(const std::string& line, const std::string& where,
                std::vector<std::string>& problems) {
    if (line.empty()) {
        problems.push_back(where + "the name is empty");
        return;
    }
    if (line[0] == '=') {
        if (!is_key_reference(line))
            problems.push_back(where + "\"" + line +
                               "\" is not a card name key (=tCardsNAME01 to =tCardsNAME24)");
        return;
    }
    if (line.size() > max_card_name_bytes)
        problems.push_back(where + "the name is " + std::to_string(line.size()) +
                           " bytes, more than " + std::to_string(max_card_name_bytes));
    for (size_t i = 0; i < line.size();) {
        const size_t n = utf8_length_at(line, i);
        if (n == 0) {
            problems.push_back(where + "the name is not valid UTF-8");
            return;
        }
        if (control_character_at(line, i, n)) {
            problems.push_back(where + "the name holds a control character");
            return;
        }
        i += n;
    }
}

} // namespace

size_t utf8_length_at(const std::string& text, size_t i) {
    if (i >= text.size()) return 0;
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

bool control_character_at(const std::string& text, size_t i, size_t n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (n == 1) return c < 0x20 || c == 0x7F;
    return n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0;
}

CardNamesReading read_card_names_member(const std::string& bytes) {
    CardNamesReading reading;
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    bool readable = lines.size() == size_t(card_name_count);
    for (const std::string& line : lines) readable = readable && speakable(line);
    // A byte-order mark would be read as part of the first name, and keys match only at the
    // very start of a line: named alone, as the rest is then beside the point.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        reading.problems.push_back("starts with a byte-order mark, which the game would read as "
                                   "part of the first name");
    } else {
        if (lines.size() != size_t(card_name_count))
            reading.problems.push_back("has " + std::to_string(lines.size()) + " lines, not " +
                                       std::to_string(card_name_count) + " (one name per card)");
        for (size_t number = 1; number <= lines.size() && number <= size_t(card_name_count);
             ++number)
            check_line(lines[number - 1], "line " + std::to_string(number) + ": ",
                       reading.problems);
    }
    if (readable) reading.names = std::move(lines);
    return reading;
}

std::string card_names_member_text(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += name + "\n";
    return text;
}
