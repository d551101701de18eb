// quillora-deck: makes a data pack whose 24 card faces are the user's own pictures, checks a
// data pack the way the game will load it, and installs a deck as the player's own.
//
// Exit status: 0 done (make may have printed warnings), 1 failed (make and use: nothing was
// written; check and status: the game would not load the pack), 2 wrong command line, 3 make
// wrote the deck but not its contact sheet, 4 check: the game starts with the pack but two of
// its cards are the same picture.
#include "tools/content/recipe.h"
#include "tools/deck/deck_make.h"
#include "tools/deck/pack_check.h"
#include "tools/deck/tool_output.h"
#include "tools/deck/user_deck.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <iostream>
#include <new>

namespace {

const char* const ToolVersion = "1.0";
// The exit status of check for a pack the game starts with that cannot be won by memory.
constexpr int SameCards = 4;

const char* const UsageText =
    "usage:\n"
    "  quillora-deck make PICTURES_DIR OUT.pack [--base QuilloraData.pack]\n"
    "                     [--fit crop|pad] [--sheet SHEET.png] [--name \"Deck name\"]\n"
    "                     [--allow-alike]\n"
    "  quillora-deck check PACK\n"
    "  quillora-deck use PACK        install PACK as your deck (the game uses it)\n"
    "  quillora-deck use --stock     remove your deck (the game uses its stock deck)\n"
    "  quillora-deck status          say which deck the game uses\n"
    "  quillora-deck --help | --version\n";

int usage(const std::string& problem) {
    std::cerr << "quillora-deck: " << printable(problem) << "\n" << UsageText;
    return 2;
}

int make(int argc, char** argv) {
    if (argc < 4) return usage("make needs a picture folder and an output pack");
    MakeOptions options;
    options.folder = argv[2];
    options.out = argv[3];
    for (int i = 4; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--allow-alike") {
            options.allow_alike = true;
            continue;
        }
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
    for (const std::string& line : problems) std::cout << printable(line) << "\n";
    if (!problems.empty()) return 1;
    bool same = false;
    for (const std::string& line : alike_cards(argv[2], same))
        std::cout << "warning: " << line << "\n";
    std::cout << printable(argv[2]) << ": the game will start with it (" << asset_members().size()
              << " members checked)";
    if (same) {
        // The game tells the pairs apart by card; a player sees the same picture.
        std::cout << ", but it cannot be won by memory: a player cannot tell apart cards that "
                     "are the same picture\n";
        return SameCards;
    }
    std::cout << "\n";
    return 0;
}

int use(int argc, char** argv) {
    if (argc != 3) return usage("use needs one pack, or --stock");
    const std::string pack = argv[2];
    return pack == "--stock" ? use_stock_deck() : use_deck(pack);
}

int run(int argc, char** argv) {
    if (argc < 2) return usage("no command given");
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << "quillora-deck " << ToolVersion
                  << ": your own pictures as the cards of Quillora\n"
                  << UsageText;
        return 0;
    }
    if (command == "--version") {
        std::cout << "quillora-deck " << ToolVersion << "\n";
        return 0;
    }
    if (command == "make") return make(argc, argv);
    if (command == "check") return check(argc, argv);
    if (command == "use") return use(argc, argv);
    if (command == "status") {
        if (argc != 2) return usage("status takes no arguments");
        return deck_status(default_base());
    }
    return usage("unknown command " + command);
}

} // namespace

int main(int argc, char** argv) {
    const int result = run(argc, argv);
    // Pango and fontconfig keep their caches for the life of the process; hand them back so
    // leak checkers see only what the tool itself might lose.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return result;
}
