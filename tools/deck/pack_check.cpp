// The asset table as the game's loader has it: member names, unpack buffers and how each
// member is used. Members are unpacked through the platform layer's pack reader into blocks of
// the buffer's size, exactly as the game does, and decoded by the layer's decoders.
#include "tools/deck/pack_check.h"

#include "platform/image/picture.h"
#include "platform/pack/compressed_pack.h"
#include "platform/pack/pack.h"
#include "platform/sound/sound_decode.h"
#include "tools/deck/alike_faces.h"
#include "tools/deck/deck_faces.h"
#include "tools/deck/regular_file.h"
#include "tools/pack/card_names.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Unpack block sizes, one per member, as the game's loader uses them: 15 MiB for the music, 4 MiB
// for full-screen pictures and 200 KiB for every other picture; check_pack reports a member whose
// size is larger than its block.
constexpr int64_t MusicBuffer = 15728640;
constexpr int64_t FullScreenBuffer = 4194304;
constexpr int64_t PictureBuffer = 204800;
constexpr int FullScreenMinimum = 100;

// Chooses which checks member_problem applies once a member has been unpacked.
enum class Use {
    Music,
    FullScreen, // fitted to the screen: at least 100 × 100
    Card,       // scaled to the square card: must be square
    Picture,
};

struct AssetRow {
    std::string member;
    int64_t buffer;
    Use use;
};

// Builds 42 rows: 4 fixed members, card01 to card24, 12 plain pictures, then title and dgs.
// check_pack reports problems in this order.
std::vector<AssetRow> asset_table() {
    std::vector<AssetRow> rows = {
        {"music.ogg", MusicBuffer, Use::Music},
        {"background.png", FullScreenBuffer, Use::FullScreen},
        {"back.png", PictureBuffer, Use::Card},
        {"shadow.png", PictureBuffer, Use::Card},
    };
    for (int n = 1; n <= 24; ++n) {
        char name[32];
        // The %02d padding gives names like card07.png. alike_cards picks these rows by their
        // "card" prefix, and no other row starts with it.
        std::snprintf(name, sizeof name, "card%02d.png", n);
        rows.push_back({name, PictureBuffer, Use::Card});
    }
    for (const char* name : {"menu.png", "menushadow.png", "well done shadow.png", "well done.png",
                             "gradient.png", "pointer.png", "left.png", "left off.png", "right.png",
                             "right off.png", "box.png", "boxx.png"})
        rows.push_back({name, PictureBuffer, Use::Picture});
    rows.push_back({"title.png", FullScreenBuffer, Use::FullScreen});
    rows.push_back({"dgs.png", FullScreenBuffer, Use::FullScreen});
    return rows;
}

std::string size_text(const Picture& p) {
    return std::to_string(p.width) + " x " + std::to_string(p.height);
}

// The problem with one unpacked member, or "" when the game can use it.
std::string member_problem(const AssetRow& row, const uint8_t* bytes, size_t size) {
    // Music only needs to decode. Each picture must decode before its size is checked, and a
    // Picture row passes on decoding alone.
    if (row.use == Use::Music)
        return ogg_decodes(bytes, size) ? "" : "not Ogg Vorbis music the game can play";
    Picture picture;
    if (!decode_picture(bytes, size, picture))
        return "not a PNG, JPEG or BMP picture the game can decode";
    if (row.use == Use::FullScreen &&
        (picture.width < FullScreenMinimum || picture.height < FullScreenMinimum))
        return size_text(picture) + " pixels; a full-screen picture needs at least 100 x 100";
    if (row.use == Use::Card && picture.width != picture.height)
        return size_text(picture) + " pixels; the game draws it square, so it must be square";
    return "";
}

// Reads bytes least significant first, building the value from the top byte down, so {0x10, 0x02}
// gives 0x0210, which is 528.
uint64_t little(const uint8_t* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The bytes the pack's member headers say it holds, walking them as the reader does, when that
// is more than the file holds (a pack cut short, as by a copy that stopped); 0 otherwise.
uint64_t promised_size(const std::string& path, uint64_t& have) {
    // Opening at the end makes tellg return the file's length.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return 0;
    have = uint64_t(in.tellg());
    char signature[4];
    in.seekg(0);
    if (!in.read(signature, 4)) return 0;
    // Any signature other than "1zlp" is walked with 18-byte headers. Both layouts hold the stored
    // size at 8 and the name length at 16.
    const size_t header = std::string(signature, 4) == "1zlp" ? 24 : 18;
    uint64_t pos = 4;
    uint8_t bytes[24];
    while (pos < have) {
        // When the bytes left cannot hold a whole header, the file must run at least to the end of
        // that header.
        if (have - pos < header) return pos + header;
        in.seekg(std::streamoff(pos));
        if (!in.read(reinterpret_cast<char*>(bytes), std::streamsize(header))) return 0;
        const uint64_t stored = little(bytes + 8, 8), name = little(bytes + 16, 2);
        const uint64_t data = pos + header + name;
        // Returns where the member would end. For example, with have 1000, a header at 4 of 24
        // bytes, a name of 10 and 2000 stored, data is 38 and the result is 2038. A sum that wraps
        // around gives 0.
        if (data > have || stored > have - data) return data + stored < data ? 0 : data + stored;
        pos = data + stored;
    }
    return 0;
}

} // namespace

std::string with_commas(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string text;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before every digit that has a multiple of three digits after it, so 1234567
        // has a size of 7, gets a comma at i=1 and at i=4, and becomes "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
        text += digits[i];
    }
    return text;
}

// Works only on regular files. Any card that cannot be unpacked or decoded is left out, and faces,
// members and names stay index-aligned because all three are pushed together.
std::vector<std::string> alike_cards(const std::string& path, bool& same) {
    same = false;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const int pack = open_pack(-1, path, pack_compressed);
    if (!pack) return {};
    std::vector<std::vector<uint8_t>> members;
    std::vector<Artwork> faces;
    std::vector<std::string> names;
    // One 200 KiB block is reused for every card. Each card's bytes are copied out before the next
    // unpack overwrites them.
    std::vector<uint8_t> block(static_cast<size_t>(PictureBuffer));
    for (const AssetRow& row : asset_table()) {
        if (row.member.rfind("card", 0) != 0) continue;
        const int64_t bytes = unpack_to_memory(pack, block.data(), PictureBuffer, row.member);
        Picture picture;
        if (bytes <= 0 || !decode_picture(block.data(), size_t(bytes), picture)) continue;
        members.emplace_back(block.begin(), block.begin() + bytes);
        faces.push_back(artwork_from_picture(picture));
        names.push_back(row.member);
    }
    close_pack(pack);
    std::vector<std::string> lines;
    for (const AlikeGroup& group :
         alike_groups(faces, [&members](size_t a, size_t b) { return members[a] == members[b]; })) {
        std::vector<std::string> labels;
        for (size_t i : group.faces) labels.push_back(names[i]);
        // same becomes true when any group has a kind other than Alike::LookAlike.
        same |= group.kind != Alike::LookAlike;
        lines.push_back(listed(labels) + " " + alike_words(group.kind));
    }
    return lines;
}

std::vector<std::string> asset_members() {
    std::vector<std::string> names;
    for (const AssetRow& row : asset_table()) names.push_back(row.member);
    return names;
}

std::vector<std::string> check_pack(const std::string& path) {
    // A pipe or device is never opened by the pack reader, which would wait on it for ever.
    std::string error;
    // The regular-file check runs first. When the error starts with "is ", its remainder names
    // what the path holds.
    const int file = open_regular(path, error);
    if (file < 0)
        return {path + (error.rfind("is ", 0) == 0 ? ": " + error.substr(3) + ", not a data pack"
                                                   : ": cannot be read: " + error)};
    // The descriptor is only used for that check.
    close(file);
    CompressedPack directory;
    if (!compressed_pack_open(path, directory))
        return {path + ": not a data pack (no pack signature)"};
    compressed_pack_walk(directory);
    // The entries are copied so they outlive the closed directory. They supply each member's name
    // and size.
    const std::vector<CompressedEntry> entries = directory.entries;
    compressed_pack_close(directory);
    uint64_t have = 0;
    // A pack cut short is reported alone, before any member is unpacked.
    const uint64_t promised = promised_size(path, have);
    if (promised)
        return {path + ": the file is cut short (" + with_commas(have) + " of " +
                with_commas(promised) + " bytes)"};
    const int pack = open_pack(-1, path, pack_compressed);
    if (!pack) return {path + ": not a data pack (no pack signature)"};

    std::vector<std::string> problems;
    for (const AssetRow& row : asset_table()) {
        // Uses the first entry carrying the row's name.
        const CompressedEntry* entry = nullptr;
        for (const CompressedEntry& e : entries)
            if (e.name == row.member) {
                entry = &e;
                break;
            }
        auto report = [&](const std::string& text) {
            problems.push_back(row.member + ": " + text);
        };
        if (!entry) {
            report("missing from the pack");
            continue;
        }
        // A member larger than its block is reported without being unpacked.
        if (entry->size > uint64_t(row.buffer)) {
            report(with_commas(entry->size) + " bytes, more than its unpack buffer of " +
                   with_commas(uint64_t(row.buffer)) + " bytes");
            continue;
        }
        // nothrow makes a failed allocation, such as the 15 MiB music block, a reported problem
        // instead of an exception.
        std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[size_t(row.buffer)]);
        if (!block) {
            report("no memory for its unpack buffer");
            continue;
        }
        // A negative count means the unpack failed. Zero means the member holds nothing.
        const int64_t bytes = unpack_to_memory(pack, block.get(), row.buffer, row.member);
        if (bytes < 0) {
            report("damaged: it cannot be unpacked");
            continue;
        }
        if (bytes == 0) {
            report("empty");
            continue;
        }
        const std::string problem = member_problem(row, block.get(), size_t(bytes));
        if (!problem.empty()) report(problem);
    }
    // The card names are optional: a pack without them has its cards called by number.
    for (const CompressedEntry& e : entries) {
        // Only the first entry with the card-names name is checked, and each branch ends the loop.
        if (e.name != card_names_member) continue;
        const std::string where = std::string(card_names_member) + ": ";
        if (e.size > card_names_buffer) {
            problems.push_back(where + with_commas(e.size) + " bytes, more than 24 names of " +
                               std::to_string(max_card_name_bytes) + " bytes can take");
            break;
        }
        // A block of card_names_buffer bytes is cut down to what was unpacked before
        // check_card_names sees it.
        std::vector<uint8_t> text(card_names_buffer);
        const int64_t bytes =
            unpack_to_memory(pack, text.data(), int64_t(text.size()), card_names_member);
        if (bytes < 0) {
            problems.push_back(where + "damaged: it cannot be unpacked");
            break;
        }
        text.resize(size_t(bytes));
        for (const std::string& line : check_card_names(text)) problems.push_back(where + line);
        break;
    }
    close_pack(pack);
    // An empty list means every listed member and the card names passed.
    return problems;
}
