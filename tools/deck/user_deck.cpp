// Installing the player's deck: the pack is checked as the game will load it, copied into a
// temporary file in the per-user folder, flushed to disk and renamed over the old deck, so the
// game never finds half a deck whatever happens on the way.
#include "tools/deck/user_deck.h"

#include "tools/deck/pack_check.h"
#include "tools/deck/tool_output.h"

#include "platform/util/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const DeckName = "QuilloraData.pack";

std::string deck_path() {
    const std::string folder = user_deck_folder();
    return folder.empty() ? "" : folder + DeckName;
}

bool exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Makes every missing folder of path; false with error set when one cannot be made.
bool make_folders(const std::string& path, std::string& error) {
    for (size_t cut = path.find('/', 1); cut != std::string::npos; cut = path.find('/', cut + 1)) {
        const std::string prefix = path.substr(0, cut);
        if (mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
            error = "cannot make the folder " + prefix + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

// Copies from into a new temporary file beside to and renames it to to; false with error set
// (and no file left behind) on failure.
bool copy_into_place(const std::string& from, const std::string& to, std::string& error) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = "cannot read " + from + ": " + std::strerror(errno);
        return false;
    }
    std::string temporary = to + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int out = mkstemp(name.data());
    if (out < 0) {
        error = "cannot write into " + user_deck_folder() + ": " + std::strerror(errno);
        close(in);
        return false;
    }
    temporary = name.data();
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(in, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot read " + from + ": " + std::strerror(errno);
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                error = "cannot write " + temporary + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    if (ok && (fchmod(out, 0644) != 0 || fsync(out) != 0)) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        ok = false;
    }
    if (close(out) != 0 && ok) {
        error = "cannot write " + temporary + ": " + std::strerror(errno);
        ok = false;
    }
    if (ok && rename(temporary.c_str(), to.c_str()) != 0) {
        error = "cannot put the deck in place at " + to + ": " + std::strerror(errno);
        ok = false;
    }
    if (!ok) unlink(temporary.c_str());
    return ok;
}

} // namespace

std::string user_deck_folder() {
    return user_data_folder("duskwend game studio/Quillora");
}

int use_deck(const std::string& pack) {
    const std::string target = deck_path();
    if (target.empty()) return fail("no per-user folder: neither XDG_DATA_HOME nor HOME is set");
    const std::vector<std::string> problems = check_pack(pack);
    if (!problems.empty()) {
        std::string text = printable(pack) + " is not used: the game would not start with it:";
        for (const std::string& line : problems) text += "\n  " + printable(line);
        return fail(text);
    }
    std::string error;
    if (!make_folders(user_deck_folder(), error) || !copy_into_place(pack, target, error))
        return fail(printable(error) + ". Your deck was not changed.");
    std::cout << "Installed " << printable(pack) << " as your deck (" << printable(target)
              << "); the game uses it from its next start. quillora-deck use --stock goes back "
                 "to the stock deck.\n";
    return 0;
}

int use_stock_deck() {
    const std::string target = deck_path();
    if (target.empty() || !exists(target)) {
        std::cout << "You have no deck of your own; the game uses its stock deck.\n";
        return 0;
    }
    if (unlink(target.c_str()) != 0)
        return fail("cannot remove your deck " + printable(target) + ": " + std::strerror(errno));
    std::cout << "Removed your deck " << printable(target)
              << "; the game uses its stock deck from its next start.\n";
    return 0;
}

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
    std::cout << "The game uses your own deck " << printable(target)
              << ", but will not start with it:\n";
    for (const std::string& line : problems) std::cout << "  " << printable(line) << "\n";
    std::cout << "Run quillora-deck use --stock to go back to the stock deck.\n";
    return 1;
}
