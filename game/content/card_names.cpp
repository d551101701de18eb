// The card names of the data pack, kept as read (a name, or "=" and a language key) so that
// keyed names follow a change of language.
#include "game/content/card_names.h"

#include <array>

#include "game/content/assets.h"
#include "game/content/languages.h"
#include "game/program_state.h"
#include "platform/pack/pack.h"

namespace {

constexpr const char* names_member = "cardnames.txt";
constexpr int card_count = 24;
constexpr size_t longest_name = 64;
// Twenty-four lines of the longest names with CR LF ends, and then some.
constexpr int64_t member_limit = 4096;

std::array<std::string, card_count> names;
bool have_names = false;

// A line's bytes are fine when there are some and none of them is a control character.
bool sound_line(const std::string& line) {
    if (line.empty() || line.size() > longest_name) return false;
    for (unsigned char c : line)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string replace_field(std::string text, const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

} // namespace

bool read_card_names(const std::string& text) {
    have_names = false;
    std::array<std::string, card_count> read;
    size_t start = 0;
    int count = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (count == card_count || !sound_line(line)) return false;
        read[count++] = line;
        start = end + 1;
    }
    if (count != card_count) return false;
    names = read;
    have_names = true;
    return true;
}

bool load_card_names() {
    have_names = false;
    const int pack = open_pack(-1, data_pack_path(), pack_compressed);
    if (!pack) return false;
    std::string bytes;
    const int64_t size = unpack_to_bytes(pack, names_member, bytes, member_limit);
    close_pack(pack);
    if (size < 0) return false;
    return read_card_names(bytes);
}

std::string card_name(int card) {
    if (card >= 0 && card < card_count && have_names) {
        const std::string& name = names[card];
        if (name[0] != '=') return name;
        const std::string keyed = text(name.substr(1));
        if (!keyed.empty()) return keyed;
    }
    return replace_field(text("tSpeechCARD"), "{number}", std::to_string(card + 1));
}
