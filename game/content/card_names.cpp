// The card names of the data pack, kept as read (a name, or "=" and a language key) so that
// keyed names follow a change of language.
#include "game/content/card_names.h"

#include <array>

#include "game/content/languages.h"
#include "platform/pack/card_names_member.h"
#include "platform/pack/pack.h"

namespace {

// Twenty-four lines of the longest names with CR LF ends, and then some.
constexpr int64_t member_limit = 4096;

std::array<std::string, card_name_count> names;
bool have_names = false;

std::string replace_field(std::string text, const std::string& field, const std::string& value) {
    const size_t at = text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
}

} // namespace

bool read_card_names(const std::string& text) {
    have_names = false;
    CardNamesReading reading = read_card_names_member(text);
    if (reading.names.size() != names.size()) return false;
    for (size_t card = 0; card < names.size(); ++card) names[card] = std::move(reading.names[card]);
    have_names = true;
    return true;
}

bool load_card_names(const std::string& pack_path) {
    have_names = false;
    const int pack = open_pack(-1, pack_path, pack_compressed);
    if (!pack) return false;
    std::string bytes;
    const int64_t size = unpack_to_bytes(pack, card_names_member, bytes, member_limit);
    close_pack(pack);
    if (size < 0) return false;
    return read_card_names(bytes);
}

std::string card_name(int card) {
    if (card >= 0 && card < card_name_count && have_names) {
        const std::string& name = names[card];
        if (name[0] != '=') return name;
        const std::string keyed = text(name.substr(1));
        if (!keyed.empty()) return keyed;
    }
    return replace_field(text("tSpeechCARD"), "{number}", std::to_string(card + 1));
}
