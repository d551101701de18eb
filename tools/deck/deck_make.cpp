// The make command. Nothing is written until every picture has been read and every face
// encoded; the outputs are checked first, so that no picture of the folder, no base pack and
// no file that is not one of the tool's own is ever overwritten.
#include "tools/deck/deck_make.h"

#include "platform/pack/compressed_pack.h"
#include "platform/pack/pack.h"
#include "tools/content/cards.h"
#include "tools/content/contact_sheet.h"
#include "tools/deck/file_kind.h"
#include "tools/deck/pack_check.h"
#include "tools/deck/picture_folder.h"
#include "tools/deck/tool_output.h"
#include "tools/pack/card_names.h"
#include "tools/pack/pack_writer.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The number of pictures a deck needs and of card members, card01.png to card24.png.
constexpr int DeckSize = 24;

// "a/b.pack" gives "a", "b.pack" gives "." and "/b" gives "/".
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Trailing slashes are dropped first, so "pics/" gives "pics", while "/" stays "/".
std::string base_name(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Lowercases ASCII letters only; other bytes pass unchanged.
std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

bool ends_with(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Compares the extension without regard to case, so "Photo.JPG" counts.
bool has_picture_name(const std::string& name) {
    const std::string low = lower(name);
    return ends_with(low, ".png") || ends_with(low, ".jpg") || ends_with(low, ".jpeg");
}

// stat follows links, so a link to a regular file counts as a file.
bool is_file(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The folder's path with links and ".." resolved, or "" when it does not exist.
std::string real_folder(const std::string& folder) {
    // With a null buffer, realpath allocates the result, which is copied and then freed.
    char* real = realpath(folder.c_str(), nullptr);
    if (!real) return "";
    const std::string path = real;
    std::free(real);
    return path;
}

// Where path points, resolved as far as its folder exists: two names of one place give the
// same text even before the file is made.
std::string place_of(const std::string& path) {
    // Only the folder is resolved, because the file may not exist yet. When the folder does not
    // exist, the path is compared as written.
    const std::string folder = real_folder(folder_of(path));
    return folder.empty() ? path : folder + "/" + base_name(path);
}

// Equal device and inode numbers mean one existing file, reached through hard links or different
// names.
bool same_existing_file(const std::string& a, const std::string& b) {
    struct stat ia, ib;
    return stat(a.c_str(), &ia) == 0 && stat(b.c_str(), &ib) == 0 && ia.st_dev == ib.st_dev &&
           ia.st_ino == ib.st_ino;
}

bool same_place(const std::string& a, const std::string& b) {
    return place_of(a) == place_of(b) || same_existing_file(a, b);
}

// Why a file cannot be written at path, or "" when its folder takes it.
std::string unwritable(const std::string& path) {
    struct stat info;
    // An existing folder at the output path is refused outright.
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return path + " is a folder";
    const std::string folder = folder_of(path);
    // The parent folder must exist and be a folder. access checks write permission for the real
    // user.
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return "the folder " + folder + " does not exist";
    if (access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " is not writable";
    return "";
}

// Why an output (what: "the deck", "the contact sheet") must not be written at path, or "".
std::string output_clash(const std::string& what, const std::string& path,
                         const MakeOptions& options, const FolderListing& listing) {
    const std::string refused = "refusing to write " + what + " to " + printable(path) + ": ";
    const std::string folder = real_folder(options.folder);
    for (const std::string& picture : listing.pictures)
        if (same_place(path, options.folder + "/" + picture))
            return refused + "it is the picture " + printable(picture) + " of the deck";
    // An output with a picture's extension inside the picture folder would be read as a picture by
    // the next make from that folder.
    if (!folder.empty() && real_folder(folder_of(path)) == folder && has_picture_name(path))
        return refused + "a picture's name in the picture folder would make it a picture of " +
               "the next deck";
    if (same_place(path, options.base)) return refused + "it is the base pack";
    const FileKind kind = file_kind_of(path);
    // An existing file is replaced only when it is already the kind of file written there. A path
    // with no file passes.
    if (is_file(path) && what == "the deck" && kind != FileKind::DataPack)
        return refused + "the file there is not a data pack";
    if (is_file(path) && what == "the contact sheet" && kind != FileKind::Png)
        return refused + "the file there is not a PNG picture";
    return "";
}

// The first reason not to write the outputs, or "".
std::string outputs_problem(const MakeOptions& options, const FolderListing& listing) {
    if (!options.sheet.empty() && same_place(options.out, options.sheet))
        return "refusing to write the deck and the contact sheet to the same file " +
               printable(options.out);
    // The check ignores case, so ".PNG" passes.
    if (!options.sheet.empty() && !ends_with(lower(options.sheet), ".png"))
        return "the contact sheet is a PNG picture: give it a name ending in .png, not " +
               printable(options.sheet);
    for (const auto& [what, path] : {std::pair<std::string, std::string>{"the deck", options.out},
                                     {"the contact sheet", options.sheet}}) {
        // An empty path means that output was not asked for.
        if (path.empty()) continue;
        const std::string clash = output_clash(what, path, options, listing);
        if (!clash.empty()) return clash;
    }
    return "";
}

std::string card_member(int n) {
    char name[32];
    // Two digits, so the names run card01.png to card24.png and sort in card order.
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
    // The pack is opened once for its directory of names and sizes. The entries are copied before
    // closing, and the pack is then reopened through open_pack to unpack each member.
    CompressedPack directory;
    if (!compressed_pack_open(path, directory)) {
        error = path + " is not a data pack";
        return false;
    }
    compressed_pack_walk(directory);
    const std::vector<CompressedEntry> entries = directory.entries;
    compressed_pack_close(directory);
    const int pack = open_pack(-1, path, pack_compressed);
    // open_pack gives 0 when the pack cannot be opened.
    bool ok = pack != 0;
    for (size_t i = 0; ok && i < entries.size(); ++i) {
        PackMember member{entries[i].name, {}};
        try {
            // A size too large to allocate is reported as an unreadable member rather than
            // escaping as an exception.
            member.bytes.resize(size_t(entries[i].size));
        } catch (const std::exception&) {
            ok = false;
            break;
        }
        const int64_t n =
            unpack_to_memory(pack, member.bytes.data(), int64_t(member.bytes.size()), member.name);
        // The unpacked size must match the directory exactly. The loop stops at the first
        // mismatch.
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

// One picture of the deck on its way to a card.
struct DeckCard {
    SourcePicture source;
    Artwork face;
    std::vector<uint8_t> png;
};

bool same_file(const SourcePicture& a, const SourcePicture& b) {
    // Either one file on disk, or two files of equal size and digest, so separate copies with the
    // same contents count as the same file.
    return (a.device == b.device && a.inode == b.inode) ||
           (a.size == b.size && a.digest == b.digest);
}

// For example "cat.png (card05.png)": the picture's name, then its card member.
std::string card_label(const std::vector<DeckCard>& cards, size_t i) {
    return printable(cards[i].source.name) + " (" + card_member(int(i) + 1) + ")";
}

// One warning per group of cards that are the same file or look alike: a group is every card
// linked to another by either, so eight copies of one picture give one warning, not 28.
void report_duplicates(const std::vector<DeckCard>& cards) {
    std::vector<Picture> small;
    for (const DeckCard& card : cards) small.push_back(at_playing_size(card.face));
    // An inline union-find: group[i] == i marks a root.
    std::vector<size_t> group(cards.size());
    std::iota(group.begin(), group.end(), size_t(0));
    auto root = [&group](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    // Indexed by root. A group's flag stays true only while each link that joined it was a
    // same-file match.
    std::vector<bool> all_same_file(cards.size(), true);
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t j = i + 1; j < cards.size(); ++j) {
            const bool same = same_file(cards[i].source, cards[j].source);
            if (!same && !look_alike(small[i], small[j])) continue;
            const size_t a = root(i), b = root(j);
            if (a == b) {
                // Already one group: a link that is only a look-alike clears the group's flag.
                if (!same) all_same_file[a] = false;
                continue;
            }
            group[b] = a;
            // A merged group keeps the flag only when both halves had it and this link is a file
            // match. So if A and B are one file and C only looks like B, all three are reported as
            // looking the same.
            all_same_file[a] = all_same_file[a] && all_same_file[b] && same;
        }
    for (size_t first = 0; first < cards.size(); ++first) {
        if (root(first) != first) continue;
        std::vector<size_t> members;
        for (size_t i = first; i < cards.size(); ++i)
            if (root(i) == first) members.push_back(i);
        if (members.size() < 2) continue;
        std::string text;
        for (size_t k = 0; k < members.size(); ++k) {
            if (k > 0) text += k + 1 == members.size() ? " and " : ", ";
            text += card_label(cards, members[k]);
        }
        text += all_same_file[first] ? " are the same file" : " look the same at playing size";
        // This only warns; the deck is still made.
        warn(text + "; a deck with two identical faces cannot be won by memory");
    }
}

std::vector<uint8_t> deck_sheet(const std::vector<PackMember>& base,
                                const std::vector<DeckCard>& cards, const std::string& title) {
    std::vector<Artwork> pieces;
    // Three base pictures are decoded and placed on the sheet before the card faces.
    std::vector<std::string> names = {"background.png", "back.png", "shadow.png"};
    for (const std::string& name : names) {
        const PackMember* member = find_member(base, name);
        Picture picture;
        if (!member || !decode_picture(member->bytes.data(), member->bytes.size(), picture))
            throw ContentError("the base pack's " + name + " cannot be decoded");
        pieces.push_back(artwork_from_picture(picture));
    }
    std::vector<SheetItem> items;
    // The items point into pieces, which is complete at this point and no longer grows, so the
    // pointers stay valid.
    for (size_t i = 0; i < names.size(); ++i) items.push_back({names[i], &pieces[i]});
    for (size_t i = 0; i < cards.size(); ++i)
        items.push_back({card_member(int(i) + 1), &cards[i].face});
    std::string error;
    std::vector<uint8_t> bytes = encode_png(make_deck_sheet(items, title), false, error);
    if (bytes.empty()) throw ContentError("the contact sheet: " + error);
    // Marked, so that a sheet saved among the pictures is never taken for one of them.
    return mark_as_deck_sheet(bytes);
}

// The deck's pack: every member of the base in its order, the card faces and the card names
// replaced (or added when the base lacks them). The one place that decides what a deck pack
// holds.
std::vector<PackMember> deck_members(std::vector<PackMember> base,
                                     const std::vector<DeckCard>& cards) {
    // Replaces the bytes of the first member with the name, or appends a member at the end when
    // there is none.
    auto put = [&base](const std::string& name, const std::vector<uint8_t>& bytes) {
        auto at = std::find_if(base.begin(), base.end(),
                               [&](const PackMember& m) { return m.name == name; });
        if (at == base.end())
            base.push_back({name, bytes});
        else
            at->bytes = bytes;
    };
    // The cards are named after their pictures, so the game can say them; the base pack's own
    // names belong to its pictures.
    std::vector<std::string> names;
    // cards must hold DeckSize entries, each with its png already encoded.
    for (int i = 0; i < DeckSize; ++i) {
        put(card_member(i + 1), cards[size_t(i)].png);
        names.push_back(card_name_from_file(cards[size_t(i)].source.name));
    }
    put(card_names_member, card_names_text(names));
    return base;
}

// count_of(1, ...) gives "1 picture" and count_of(3, ...) gives "3 pictures".
std::string count_of(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

std::string default_base() {
    char self[4096];
    // readlink writes no terminating byte, so one byte of the buffer is kept for it.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        // Two folders up from the executable: for /usr/bin/quillora-deck this is /usr, and
        // /usr/dist, /usr/share/games/quillora and /usr/lib/games/quillora are tried in that
        // order.
        const std::string above = folder_of(folder_of(self));
        for (const char* place :
             {"/dist/QuilloraData.pack", "/share/games/quillora/QuilloraData.pack",
              "/lib/games/quillora/QuilloraData.pack"})
            if (is_file(above + place)) return above + place;
    }
    // When no candidate exists, the path is taken relative to the current folder.
    return "build/dist/QuilloraData.pack";
}

int make_deck(const MakeOptions& options) {
    FolderListing listing;
    std::string error;
    if (!list_folder(options.folder, listing, error)) return fail(printable(error));
    // Every output is checked before any picture is read, so a doomed run fails quickly and writes
    // nothing.
    for (const std::string& target : {options.out, options.sheet}) {
        if (target.empty()) continue;
        const std::string why = unwritable(target);
        if (!why.empty())
            return fail("cannot write " + printable(target) + ": " + printable(why) +
                        ". Nothing was written.");
    }
    const std::string clash = outputs_problem(options, listing);
    if (!clash.empty()) return fail(clash + ". Nothing was written.");
    if (!is_file(options.base))
        return fail("no base pack at " + printable(options.base) +
                    " (build the game first, or name one with --base)");
    std::vector<std::string> base_problems;
    // Each problem line starts with its member name before a ':'. Problems with card members are
    // ignored because the deck replaces those members.
    for (const std::string& line : check_pack(options.base))
        if (!is_card_member(line.substr(0, line.find(':')))) base_problems.push_back(line);
    if (!base_problems.empty()) {
        std::string text = "the base pack " + printable(options.base) + " cannot be used:";
        for (const std::string& line : base_problems) text += "\n  " + printable(line);
        return fail(text);
    }

    for (const SkippedFile& skipped : listing.skipped)
        note("skipped: " + printable(skipped.name) + " " + skipped.why);
    const size_t found = listing.pictures.size();
    if (found < DeckSize)
        return fail(printable(options.folder) + " holds " + count_of(found, "picture", "pictures") +
                    " (PNG or JPEG); a deck needs " + std::to_string(DeckSize) + ": " +
                    std::to_string(DeckSize - found) + " missing. Nothing was written.");
    // Only the first 24 entries of the listing are kept; the rest are named in the note.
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
        const std::string& name = listing.pictures[size_t(i)];
        show_progress(i, DeckSize, name);
        if (!read_picture(options.folder, name, window, options.fit == Fit::Crop, card.source,
                          error)) {
            if (isatty(STDERR_FILENO)) std::cerr << "\n";
            std::cerr << "quillora-deck: " << printable(options.folder + "/" + name) << " " << error
                      << "\n";
            ++bad;
            continue;
        }
        const SourcePicture& s = card.source;
        // Crop fills the window with the shorter side and pad with the longer. When that side is
        // under half the window, the picture must be enlarged more than 2×, so a note is printed.
        const int side = options.fit == Fit::Crop ? std::min(s.full_width, s.full_height)
                                                  : std::max(s.full_width, s.full_height);
        if (side < window / 2) {
            if (isatty(STDERR_FILENO)) std::cerr << "\n";
            note(printable(s.name) + " is only " + std::to_string(s.full_width) + " x " +
                 std::to_string(s.full_height) + " pixels; enlarged to the card it will look soft");
        }
        // Once any picture has failed, faces are no longer made, but reading goes on so that every
        // bad picture is reported in one run.
        if (bad == 0) card.face = make_deck_face(s.picture, options.fit, palette);
        // The decoded picture is no longer needed; a folder of large photos stays small in memory.
        card.source.picture = Picture{};
    }
    show_progress(DeckSize, DeckSize, "");
    if (bad)
        return fail(count_of(size_t(bad), "picture", "pictures") +
                    " cannot be used. Nothing was written.");
    // Duplicates only warn, so make goes on.
    report_duplicates(cards);

    for (int i = 0; i < DeckSize; ++i) {
        DeckCard& card = cards[size_t(i)];
        const std::string label = card_member(i + 1) + " (" + printable(card.source.name) + ")";
        int dropped = 0;
        card.png = encode_face(card.face, CardBufferSize, dropped, error);
        if (card.png.empty()) return fail(label + ": " + error + ". Nothing was written.");
        if (dropped)
            note(label + " keeps " + std::to_string(8 - dropped) +
                 " bits per colour to fit the game's buffer of " + with_commas(CardBufferSize) +
                 " bytes");
        // Each encoding is decoded back to confirm it is a FaceSize × FaceSize picture before
        // anything is written.
        Picture check;
        if (!decode_picture(card.png.data(), card.png.size(), check) || check.width != FaceSize ||
            check.height != FaceSize)
            return fail(card_member(i + 1) + " could not be encoded. Nothing was written.");
    }

    std::vector<PackMember> base;
    // The base pack is read only after every face is encoded, so a bad picture costs no time
    // unpacking it.
    if (!read_members(options.base, base, error)) return fail(printable(error));
    std::vector<uint8_t> sheet;
    const std::string title = options.name.empty() ? base_name(options.folder) : options.name;
    // The sheet is built in memory before the pack is written. A decoding failure throws
    // ContentError while nothing is on disk yet.
    if (!options.sheet.empty()) sheet = deck_sheet(base, cards, "Deck: " + title);
    if (!write_pack(options.out, deck_members(std::move(base), cards), false, error))
        return fail("cannot write " + printable(options.out) + ": " + error +
                    ". Nothing was written.");
    if (!sheet.empty()) {
        try {
            // The sheet is written only after the pack has been written successfully.
            write_file_bytes(options.sheet, sheet);
        } catch (const ContentError& e) {
            return fail("the deck was written to " + printable(options.out) +
                        ", but not its contact sheet: " + e.what());
        }
    }

    std::cout << "Deck \"" << printable(title) << "\" from " << printable(options.folder)
              << ", fit " << (options.fit == Fit::Crop ? "crop" : "pad") << ", base "
              << printable(options.base) << "\n";
    for (int i = 0; i < DeckSize; ++i) {
        const SourcePicture& s = cards[size_t(i)].source;
        std::cout << "  " << card_member(i + 1) << "  " << printable(s.name);
        // Orientation 1 means the picture was stored upright; any other value was turned.
        if (s.orientation != 1)
            std::cout << "  (turned upright: orientation " << s.orientation << ")";
        std::cout << "  " << with_commas(cards[size_t(i)].png.size()) << " bytes\n";
    }
    struct stat info;
    // The file was just written, so its size is read back for the summary.
    stat(options.out.c_str(), &info);
    std::cout << "Wrote " << printable(options.out) << " (" << with_commas(uint64_t(info.st_size))
              << " bytes)";
    if (!options.sheet.empty()) std::cout << " and the contact sheet " << printable(options.sheet);
    std::cout << "\n";
    return 0;
}
