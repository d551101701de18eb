// Installing the player's deck: the pack is checked as the game will load it, copied into a
// temporary file in the per-user folder, flushed to disk and renamed over the old deck (only
// ever a data pack), so the game never finds half a deck whatever happens on the way.
#include "tools/deck/user_deck.h"

#include "tools/deck/file_kind.h"
#include "tools/deck/pack_check.h"
#include "tools/deck/regular_file.h"
#include "tools/deck/tool_output.h"

#include "platform/util/files.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The file name of the player's deck inside the per-user folder.
const char* const DeckName = "QuilloraData.pack";

// The two are joined with no separator, so this relies on user_deck_folder ending in "/". An empty
// folder gives "", which every caller reads as no home being known.
std::string deck_path() {
    const std::string folder = user_deck_folder();
    return folder.empty() ? "" : folder + DeckName;
}

// lstat does not follow links, so a symbolic link, even one pointing nowhere, counts as present.
// It is then judged by not_own_output rather than taken for no deck at all.
bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Makes every missing folder of path; false with error set when one cannot be made.
bool make_folders(const std::string& path, std::string& error) {
    // Each prefix up to a "/" is made in turn, from the top down. The search starts at 1 so a
    // leading "/" never gives an empty prefix, and the last folder is made only when path ends in
    // "/". For "/h/u/q/" it tries "/h", "/h/u", then "/h/u/q". A folder that is already there
    // (EEXIST) is passed over.
    for (size_t cut = path.find('/', 1); cut != std::string::npos; cut = path.find('/', cut + 1)) {
        const std::string prefix = path.substr(0, cut);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Copies from over to through a temporary file; false with error set (and nothing changed).
bool copy_into_place(const std::string& from, const std::string& to, std::string& error) {
    // The whole pack is held in memory, then written through write_whole_file, so the target gets
    // all of it or keeps what it had.
    std::vector<uint8_t> bytes;
    if (!read_regular(from, bytes, error)) {
        error = "cannot read " + from + ": " + error;
        return false;
    }
    if (!write_whole_file(to, bytes, error)) {
        error = "cannot write " + to + ": " + error;
        return false;
    }
    return true;
}

} // namespace

std::string user_deck_folder() {
    return user_data_folder("duskwend game studio/Quillora");
}

// The order keeps "your deck was not changed" true on every refusal: the pack is checked and the
// target judged before any folder is made or any byte written.
int use_deck(const std::string& pack) {
    const std::string target = deck_path();
    if (target.empty()) return fail("no per-user folder: neither XDG_DATA_HOME nor HOME is set");
    const std::vector<std::string> problems = check_pack(pack);
    if (!problems.empty()) {
        std::string text = printable(pack) + " is not used: the game would not start with it:";
        for (const std::string& line : problems) text += "\n  " + printable(line);
        return fail(text);
    }
    // Any text returned is the reason the target may not be replaced, and the install stops there.
    const std::string not_own = not_own_output(target, OutputKind::DataPack);
    if (!not_own.empty())
        return fail("refusing to install your deck at " + printable(target) + ": " + not_own +
                    " (move it away yourself). Your deck was not changed.");
    std::string error;
    // The folders come first because the temporary file is made beside the target and needs its
    // folder to exist.
    if (!make_folders(user_deck_folder(), error) || !copy_into_place(pack, target, error))
        return fail(printable(error) + ". Your deck was not changed.");
    std::cout << "Installed " << printable(pack) << " as your deck (" << printable(target)
              << "); the game uses it from its next start. quillora-deck use --stock goes back "
                 "to the stock deck.\n";
    return 0;
}

// With no home or no deck there is nothing to remove, which counts as success (exit 0), so running
// it twice is harmless.
int use_stock_deck() {
    const std::string target = deck_path();
    if (target.empty() || !exists(target)) {
        std::cout << "You have no deck of your own; the game uses its stock deck.\n";
        return 0;
    }
    const std::string not_own = not_own_output(target, OutputKind::DataPack);
    if (!not_own.empty())
        return fail("refusing to remove " + printable(target) + ": " + not_own +
                    " (move it away yourself)");
    // unlink removes the name itself; when the target is a link, only the link goes.
    if (unlink(target.c_str()) != 0)
        return fail("cannot remove your deck " + printable(target) + ": " + std::strerror(errno));
    std::cout << "Removed your deck " << printable(target)
              << "; the game uses its stock deck from its next start.\n";
    return 0;
}

// The report goes to standard output only. The exit status is 1 just when the player's deck is
// there but fails check_pack, so a script can test it without reading the text.
int deck_status(const std::string& stock) {
    const std::string target = deck_path();
    if (target.empty() || !exists(target)) {
        std::cout << "The game uses its stock deck";
        if (!stock.empty()) std::cout << " " << printable(stock);
        std::cout << "; you have no deck of your own";
        if (!target.empty()) std::cout << " (it would be " << printable(target) << ")";
        std::cout << ".\n";
        return 0;
    }
    const std::vector<std::string> problems = check_pack(target);
    if (problems.empty()) {
        std::cout << "The game uses your own deck " << printable(target) << ".\n";
        return 0;
    }
    std::cout << "Your own deck " << printable(target)
              << " cannot be loaded, so the game starts with its stock deck instead:\n";
    for (const std::string& line : problems) std::cout << "  " << printable(line) << "\n";
    std::cout << "Run quillora-deck use --stock to remove it, or quillora-deck use PACK with a "
                 "deck that checks.\n";
    return 1;
}
