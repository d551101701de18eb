// Making and checking the card names member of a data pack; reading and writing it is the
// platform's.
#include "tools/pack/card_names.h"

#include <cstdio>

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace

std::vector<uint8_t> stock_card_names() {
    std::vector<std::string> names;
    for (int card = 1; card <= card_name_count; ++card) {
        char line[32];
        std::snprintf(line, sizeof line, "=tCardsNAME%02d", card);
        names.push_back(line);
    }
    return bytes_of(card_names_member_text(names));
}

std::vector<uint8_t> card_names_text(const std::vector<std::string>& names) {
    return bytes_of(card_names_member_text(names));
}

std::string card_name_from_file(const std::string& file_name) {
    std::string base = file_name.substr(file_name.find_last_of('/') + 1);
    const size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
    std::string name;
    for (size_t i = 0; i < stem.size();) {
        size_t n = utf8_length_at(stem, i);
        const bool broken = n == 0;
        if (broken) n = 1;
        const std::string piece =
            broken || control_character_at(stem, i, n) ? "?" : stem.substr(i, n);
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
    return read_card_names_member(std::string(bytes.begin(), bytes.end())).problems;
}
