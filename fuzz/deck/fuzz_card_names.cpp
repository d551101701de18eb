// Fuzzes the card names member of a data pack from both sides: any bytes the deck tool's check
// accepts must be read by the game, and names the tool makes from any file name must pass its
// own check and be read by the game. Reads outside a buffer are caught by AddressSanitizer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/content/card_names.h"
#include "tools/pack/card_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    const std::string text(bytes.begin(), bytes.end());
    if (check_card_names(bytes).empty() && !read_card_names(text)) std::abort();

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
