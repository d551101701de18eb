// quillora-deck: makes a data pack whose 24 card faces are the user's own pictures, and checks
// a data pack the way the game will load it.
//
//   quillora-deck make PICTURES_DIR OUT.pack [--base QuilloraData.pack] [--fit crop|pad]
//                      [--sheet SHEET.png] [--name "Deck name"]
//   quillora-deck check PACK
//
// Exit status: 0 done (make may have printed warnings), 1 failed, 2 wrong command line.
#include "platform/pack/compressed_pack.h"
#include "platform/pack/pack.h"
#include "tools/content/cards.h"
#include "tools/content/contact_sheet.h"
#include "tools/deck/deck_faces.h"
#include "tools/deck/pack_check.h"
#include "tools/deck/picture_folder.h"
#include "tools/pack/card_names.h"
#include "tools/pack/pack_writer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int DeckSize = 24;

int usage(const std::string& problem = "") {
    if (!problem.empty()) std::cerr << "quillora-deck: " << problem << "\n";
    std::cerr
        << "usage:\n"
           "  quillora-deck make PICTURES_DIR OUT.pack [--base QuilloraData.pack]\n"
           "                     [--fit crop|pad] [--sheet SHEET.png] [--name \"Deck name\"]\n"
           "  quillora-deck check PACK\n";
    return 2;
}

int fail(const std::string& message) {
    std::cerr << "quillora-deck: " << message << "\n";
    return 1;
}

void note(const std::string& message) {
    std::cerr << "quillora-deck: note: " << message << "\n";
}

void warn(const std::string& message) {
    std::cerr << "quillora-deck: warning: " << message << "\n";
}

std::string join(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_name(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Why a file cannot be written at path, or "" when its folder takes it.
std::string unwritable(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path + " is a folder";
    const std::string folder = folder_of(path);
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "the folder " + folder + " does not exist";
    if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " is not writable";
    return "";
}

// The stock data pack beside the tool's own build (build/tools/../dist), else build/dist.
std::string default_base() {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        const std::string beside = folder_of(folder_of(self)) + "/dist/QuilloraData.pack";
        if (is_file(beside)) return beside;
    }
    return "build/dist/QuilloraData.pack";
}

std::string card_member(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "card%02d.png", n);
    return name;
}

bool is_card_member(const std::string& name) {
    for (int n = 1; n <= DeckSize; ++n)
        if (name == card_member(n)) return true;
    return false;
}

// Every member of the pack, uncompressed, in pack order; false with error set on failure.
bool read_members(const std::string& path, std::vector<PackMember>& members, std::string& error) {
    CompressedPack directory;
    if (!compressed_pack_open(path, directory)) {
        error = path + " is not a data pack";
        return false;
    }
    compressed_pack_walk(directory);
    const std::vector<CompressedEntry> entries = directory.entries;
    compressed_pack_close(directory);
    const int pack = open_pack(-1, path, pack_compressed);
    bool ok = pack != 0;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        PackMember member{entries[i].name, {}};
        try {
            member.bytes.resize(size_t(entries[i].size));
        } catch (const std::exception&) {
            ok = false;
            break;
        }
        const int64_t n =
            unpack_to_memory(pack, member.bytes.data(), int64_t(member.bytes.size()), member.name);
        ok = n == int64_t(entries[i].size);
        members.push_back(std::move(member));
    }
    close_pack(pack);
    if (!ok) error = path + ": a member cannot be unpacked";
    return ok;
}

const PackMember* find_member(const std::vector<PackMember>& members, const std::string& name) {
    for (const PackMember& m : members)
        if (m.name == name) return &m;
    return nullptr;
}

struct MakeOptions {
    std::string folder, out, base, sheet, name;
    Fit fit = Fit::Crop;
};

// One picture of the deck on its way to a card.
struct DeckCard {
    SourcePicture source;
    Artwork face;
    std::vector<uint8_t> png;
};

bool same_file(const SourcePicture& a, const SourcePicture& b) {
    return (a.device == b.device && a.inode == b.inode) ||
           (a.size == b.size && a.digest == b.digest);
}

void report_duplicates(const std::vector<DeckCard>& cards) {
    std::vector<Picture> small;
    for (const DeckCard& card : cards) small.push_back(at_playing_size(card.face));
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t j = i + 1; j < cards.size(); ++j) {
            const std::string pair = cards[i].source.name + " (" + card_member(int(i) + 1) +
                                     ") and " + cards[j].source.name + " (" +
                                     card_member(int(j) + 1) + ")";
            const char* why = same_file(cards[i].source, cards[j].source) ? "are the same file"
                              : look_alike(small[i], small[j]) ? "look the same at playing size"
                                                               : nullptr;
            if (why)
                warn(pair + " " + why +
                     "; a deck with two identical faces cannot be won by memory");
        }
}

std::vector<uint8_t> deck_sheet(const std::vector<PackMember>& base,
                                const std::vector<DeckCard>& cards, const std::string& title) {
    std::vector<Artwork> pieces;
    std::vector<std::string> names = {"background.png", "back.png", "shadow.png"};
    for (const std::string& name : names) {
        const PackMember* member = find_member(base, name);
        Picture picture;
        if (!member || !decode_picture(member->bytes.data(), member->bytes.size(), picture))
            throw ContentError("the base pack's " + name + " cannot be decoded");
        pieces.push_back(artwork_from_picture(picture));
    }
    std::vector<SheetItem> items;
    for (size_t i = 0; i < names.size(); ++i) items.push_back({names[i], &pieces[i]});
    for (size_t i = 0; i < cards.size(); ++i)
        items.push_back({card_member(int(i) + 1), &cards[i].face});
    std::string error;
    std::vector<uint8_t> bytes = encode_png(make_deck_sheet(items, title), false, error);
    if (bytes.empty()) throw ContentError("the contact sheet: " + error);
    return bytes;
}

int make_deck(const MakeOptions& options) {
    for (const std::string& target : {options.out, options.sheet}) {
        if (target.empty()) continue;
        const std::string why = unwritable(target);
        if (!why.empty()) return fail("cannot write " + target + ": " + why);
    }
    if (!is_file(options.base))
        return fail("no base pack at " + options.base +
                    " (build the game first, or name one with --base)");
    std::vector<std::string> base_problems;
    for (const std::string& line : check_pack(options.base))
        if (!is_card_member(line.substr(0, line.find(':')))) base_problems.push_back(line);
    if (!base_problems.empty()) {
        std::string text = "the base pack " + options.base + " cannot be used:";
        for (const std::string& line : base_problems) text += "\n  " + line;
        return fail(text);
    }

    FolderListing listing;
    std::string error;
    if (!list_folder(options.folder, listing, error)) return fail(error);
    const size_t found = listing.pictures.size();
    if (found < DeckSize)
        return fail(options.folder + " holds " + std::to_string(found) +
                    (found == 1 ? " picture" : " pictures") + " (PNG or JPEG); a deck needs " +
                    std::to_string(DeckSize) + ": " + std::to_string(DeckSize - found) +
                    " missing. Nothing was written.");
    if (!listing.ignored.empty())
        note("not pictures (only .png, .jpg and .jpeg files are used), ignored: " +
             join(listing.ignored));
    if (found > DeckSize) {
        note("the folder holds " + std::to_string(found) + " pictures; the first " +
             std::to_string(DeckSize) + " by name are used, left out: " +
             join({listing.pictures.begin() + DeckSize, listing.pictures.end()}));
        listing.pictures.resize(DeckSize);
    }

    const Palette palette = stock_palette();
    const int window = face_window_side(FaceSize);
    std::vector<DeckCard> cards(DeckSize);
    int bad = 0;
    for (int i = 0; i < DeckSize; ++i) {
        DeckCard& card = cards[size_t(i)];
        if (!read_picture(options.folder, listing.pictures[size_t(i)], card.source, error)) {
            std::cerr << "quillora-deck: " << options.folder << "/" << listing.pictures[size_t(i)]
                      << " " << error << "\n";
            ++bad;
            continue;
        }
        const Picture& p = card.source.picture;
        const int side =
            options.fit == Fit::Crop ? std::min(p.width, p.height) : std::max(p.width, p.height);
        if (side < window / 2)
            note(card.source.name + " is only " + std::to_string(p.width) + " x " +
                 std::to_string(p.height) + " pixels; enlarged to the card it will look soft");
        if (bad == 0) card.face = make_deck_face(p, options.fit, palette);
        // The decoded picture is no longer needed; a folder of large photos stays small in memory.
        card.source.picture = Picture{};
    }
    if (bad)
        return fail(std::to_string(bad) + (bad == 1 ? " picture" : " pictures") +
                    " cannot be used. Nothing was written.");
    report_duplicates(cards);

    for (int i = 0; i < DeckSize; ++i) {
        DeckCard& card = cards[size_t(i)];
        int dropped = 0;
        card.png = encode_face(card.face, CardBufferSize, dropped, error);
        if (card.png.empty())
            return fail(card_member(i + 1) + " (" + card.source.name + "): " + error +
                        ". Nothing was written.");
        if (dropped)
            note(card_member(i + 1) + " (" + card.source.name + ") keeps " +
                 std::to_string(8 - dropped) + " bits per colour to fit the game's buffer of " +
                 with_commas(CardBufferSize) + " bytes");
        Picture check;
        if (!decode_picture(card.png.data(), card.png.size(), check) || check.width != FaceSize ||
            check.height != FaceSize)
            return fail(card_member(i + 1) + " could not be encoded. Nothing was written.");
    }

    std::vector<PackMember> members;
    if (!read_members(options.base, members, error)) return fail(error);
    std::vector<uint8_t> sheet;
    const std::string title = options.name.empty() ? base_name(options.folder) : options.name;
    if (!options.sheet.empty()) sheet = deck_sheet(members, cards, "Deck: " + title);
    auto put = [&members](const std::string& name, const std::vector<uint8_t>& bytes) {
        auto at = std::find_if(members.begin(), members.end(),
                               [&](const PackMember& m) { return m.name == name; });
        if (at == members.end()) {
            members.push_back({name, bytes});
        } else {
            at->bytes = bytes;
        }
    };
    // The cards are named after their pictures, so the game can say them; the base pack's own
    // names belong to its pictures and are replaced.
    std::vector<std::string> names;
    for (int i = 0; i < DeckSize; ++i) {
        put(card_member(i + 1), cards[size_t(i)].png);
        names.push_back(card_name_from_file(cards[size_t(i)].source.name));
    }
    put(card_names_member, card_names_text(names));
    if (!write_pack(options.out, members, false, error))
        return fail("cannot write " + options.out + ": " + error + ". Nothing was written.");
    if (!sheet.empty()) {
        try {
            write_file_bytes(options.sheet, sheet);
        } catch (const ContentError& e) {
            return fail(std::string("the deck was written to ") + options.out +
                        ", but not its contact sheet: " + e.what());
        }
    }

    std::cout << "Deck \"" << title << "\" from " << options.folder << ", fit "
              << (options.fit == Fit::Crop ? "crop" : "pad") << ", base " << options.base << "\n";
    for (int i = 0; i < DeckSize; ++i) {
        const SourcePicture& s = cards[size_t(i)].source;
        std::cout << "  " << card_member(i + 1) << "  " << s.name;
        if (s.orientation != 1)
            std::cout << "  (turned upright: orientation " << s.orientation << ")";
        std::cout << "  " << with_commas(cards[size_t(i)].png.size()) << " bytes\n";
    }
    struct stat info;
    stat(options.out.c_str(), &info);
    std::cout << "Wrote " << options.out << " (" << with_commas(uint64_t(info.st_size))
              << " bytes)";
    if (!options.sheet.empty()) std::cout << " and the contact sheet " << options.sheet;
    std::cout << "\n";
    return 0;
}

int make(int argc, char** argv) {
    if (argc < 4) return usage("make needs a picture folder and an output pack");
    MakeOptions options;
    options.folder = argv[2];
    options.out = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag != "--base" && flag != "--fit" && flag != "--sheet" && flag != "--name")
            return usage("unknown option " + flag);
        if (i + 1 >= argc) return usage(flag + " needs a value");
        const std::string value = argv[++i];
        if (flag == "--base") {
            options.base = value;
        } else if (flag == "--sheet") {
            options.sheet = value;
        } else if (flag == "--name") {
            options.name = value;
        } else if (value == "crop" || value == "pad") {
            options.fit = value == "crop" ? Fit::Crop : Fit::Pad;
        } else {
            return usage("--fit takes crop or pad, not " + value);
        }
    }
    if (options.base.empty()) options.base = default_base();
    try {
        return make_deck(options);
    } catch (const ContentError& e) {
        return fail(e.what());
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
}

int check(int argc, char** argv) {
    if (argc != 3) return usage("check needs one pack");
    const std::vector<std::string> problems = check_pack(argv[2]);
    for (const std::string& line : problems) std::cout << line << "\n";
    if (!problems.empty()) return 1;
    std::cout << argv[2] << ": the game will start with it (" << asset_members().size()
              << " members checked)\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    int result = 0;
    if (command == "make")
        result = make(argc, argv);
    else if (command == "check")
        result = check(argc, argv);
    else
        return usage("unknown command " + command);
    // Pango and fontconfig keep their caches for the life of the process; hand them back so
    // leak checkers see only what the tool itself might lose.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return result;
}
