// Fuzzes the one reader of the card names member: any bytes give 24 speakable names or none,
// names without problems, the game takes exactly what the reader gives, and what the writer
// makes of the names reads back the same; names the deck tool makes from any file name read
// back without problems. Reads outside a buffer are caught by AddressSanitizer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/content/card_names.h"
#include "tools/pack/card_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string text(bytes.begin(), bytes.end());
    const CardNamesReading reading = read_card_names_member(text);
    if (reading.problems.empty() && reading.names.empty()) std::abort();
    if (!reading.names.empty() && reading.names.size() != size_t(card_name_count)) std::abort();
    for (const std::string& name : reading.names) {
        if (name.empty() || name.size() > max_card_name_bytes) std::abort();
        for (unsigned char c : name)
            if (c < 0x20 || c == 0x7F) std::abort();
    }
    if (read_card_names(text) != !reading.names.empty()) std::abort();
    if (!reading.names.empty() &&
        read_card_names_member(card_names_member_text(reading.names)).names != reading.names)
        std::abort();

    // The same bytes as a picture's path (a real file name is not empty and holds no NUL):
    // every card named after it.
    const std::string base = text.substr(text.find_last_of('/') + 1);
    if (base.empty() || base.find('\0') != std::string::npos) return 0;
    const std::string name = card_name_from_file(text);
    if (name.empty() || name.size() > max_card_name_bytes) std::abort();
    const std::vector<uint8_t> member =
        card_names_text(std::vector<std::string>(card_name_count, name));
    if (!check_card_names(member).empty()) std::abort();
    if (!read_card_names(std::string(member.begin(), member.end()))) std::abort();
    return 0;
}
