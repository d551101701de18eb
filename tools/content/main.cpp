// quillora-content: makes the game's content files from the recipes in the content folder:
// the data pack with every picture, the music and the card names, the cursor file, the language
// pack and the application icon; on request also a contact sheet of all pictures for review and the
// icon in the desktop's icon-theme sizes.
#include "tools/content/cards.h"
#include "tools/content/celebration.h"
#include "tools/content/contact_sheet.h"
#include "tools/content/dialog.h"
#include "tools/content/edge_sound.h"
#include "tools/content/language_pack.h"
#include "tools/content/ogg_encode.h"
#include "tools/content/pointer.h"
#include "tools/content/screens.h"
#include "tools/content/synth.h"
#include "tools/pack/card_names.h"
#include "tools/pack/pack_writer.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The unpack buffers of the game's loader: every member must fit its own.
constexpr size_t full_screen_limit = 4194304;
// png_bytes checks each picture against its limit. picture_limit is the default limit of
// PackPicture, so it also bounds each PNG of the icon theme.
constexpr size_t picture_limit = 204800;
// Checked on the music thread, right after encoding.
constexpr size_t music_limit = 15728640;
// The sample rate of both the music and the edge sound.
constexpr int music_rate = 44100;
constexpr float music_quality = 0.45f;
// The access mode's sound at an edge or an unavailable control.
constexpr const char* edge_sound_member = "edge.wav";

// A folder stays empty when its flag is not given, and an empty folder means that output is
// skipped.
struct Options {
    std::string content_dir, out_dir, sheet_dir, members_dir, icons_dir;
};

// One picture of the data pack, in loading order.
struct PackPicture {
    // The name is used as the member name in the data pack and as the file name in the members and
    // sheet folders.
    std::string name;
    Artwork art;
    // alpha goes to encode_png and limit is checked in png_bytes. Below, opaque pictures pass
    // false, and size_t(-1) turns the size check off for the sheets.
    bool alpha = true;
    size_t limit = picture_limit;
};

// Every flag takes the next argument as its value, and a repeated flag keeps its last value. Fails
// on a flag with no value, an unknown flag, a missing --content, or no output folder at all. For
// example, "--content c --sheet s" passes and draws the sheets without packing.
bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (flag == "--content")
            options.content_dir = value;
        else if (flag == "--out")
            options.out_dir = value;
        else if (flag == "--sheet")
            options.sheet_dir = value;
        else if (flag == "--members")
            options.members_dir = value;
        else if (flag == "--icons")
            options.icons_dir = value;
        else
            return false;
    }
    return !options.content_dir.empty() &&
           (!options.out_dir.empty() || !options.sheet_dir.empty() ||
            !options.members_dir.empty() || !options.icons_dir.empty());
}

// Every recipe, read and checked before anything is drawn, so a mistake is reported at once.
struct Recipes {
    Palette palette;
    std::vector<CardRecipe> cards;
    PictureTexts texts;
    Score score;
    std::vector<LanguageFile> languages;
};

// Reads in a fixed order (palette, cards, picture texts, music, languages) and stops at the first
// ContentError.
Recipes read_recipes(const std::string& dir) {
    Recipes recipes;
    recipes.palette = read_palette(dir + "/palette.recipe");
    recipes.cards = read_card_recipes(dir + "/cards.recipe");
    if (recipes.cards.size() != 24)
        throw ContentError(dir + "/cards.recipe: the game needs 24 cards, the recipe has " +
                           std::to_string(recipes.cards.size()));
    recipes.texts = read_picture_texts(dir + "/pictures.recipe");
    recipes.score = read_score(dir + "/music.score");
    // Treats tempo as beats per minute: 256 beats at 128 give 120 s, which is accepted, while 256
    // beats at 120 give 128 s, which is refused.
    const double seconds = recipes.score.total_beats * 60.0 / recipes.score.tempo;
    if (seconds < 60 || seconds > 120)
        throw ContentError(dir + "/music.score: the loop lasts " + std::to_string(seconds) +
                           " seconds; the game's music should last from 60 to 120 seconds");
    recipes.languages = read_language_files(dir + "/languages", dir + "/language_keys.recipe");
    return recipes;
}

// The order here is the order in the data pack, and run relies on it: index 1 is back.png and
// index 3 is card01.png, which run uses to draw the icon.
std::vector<PackPicture> make_pictures(const Recipes& recipes) {
    const Palette& palette = recipes.palette;
    const std::vector<CardRecipe>& cards = recipes.cards;
    std::vector<PackPicture> pictures;
    pictures.push_back({"background.png", make_background(palette), false, full_screen_limit});
    pictures.push_back({"back.png", make_card_back(palette, 256)});
    pictures.push_back({"shadow.png", make_card_shadow(256)});
    for (size_t i = 0; i < cards.size(); ++i) {
        char name[32];
        // Cards are numbered from 1 with two digits, card01.png to card24.png.
        std::snprintf(name, sizeof name, "card%02zu.png", i + 1);
        pictures.push_back({name, make_card_face(cards[i], palette, 256)});
    }
    pictures.push_back({"menu.png", make_dialog_box(palette)});
    pictures.push_back({"menushadow.png", make_dialog_shadow(palette)});
    // The shadow is drawn from the finished picture, so it is made before the picture is moved
    // into the list.
    Artwork well_done = make_well_done(palette);
    pictures.push_back({"well done shadow.png", make_well_done_shadow(well_done)});
    pictures.push_back({"well done.png", std::move(well_done)});
    pictures.push_back({"gradient.png", make_divider(palette), false});
    pictures.push_back({"pointer.png", make_pointer(palette, 32)});
    pictures.push_back({"left.png", make_arrow(palette, false, false), false});
    pictures.push_back({"left off.png", make_arrow(palette, false, true), false});
    pictures.push_back({"right.png", make_arrow(palette, true, false), false});
    pictures.push_back({"right off.png", make_arrow(palette, true, true), false});
    pictures.push_back({"box.png", make_check_box(palette, false), false});
    pictures.push_back({"boxx.png", make_check_box(palette, true), false});
    pictures.push_back(
        {"title.png", make_title(palette, recipes.texts, cards), false, full_screen_limit});
    pictures.push_back(
        {"dgs.png", make_studio_logo(palette, recipes.texts), false, full_screen_limit});
    return pictures;
}

std::vector<uint8_t> png_bytes(const PackPicture& picture) {
    std::string error;
    std::vector<uint8_t> bytes = encode_png(picture.art, picture.alpha, error);
    // An empty result means encode_png failed and filled error.
    if (bytes.empty()) throw ContentError(picture.name + ": " + error);
    if (bytes.size() > picture.limit)
        throw ContentError(picture.name + " is " + std::to_string(bytes.size()) +
                           " bytes, more than the game's unpack buffer of " +
                           std::to_string(picture.limit) + " bytes");
    return bytes;
}

// Runs work on a second thread; the result (or the error) is collected by finish().
template <typename Result> struct Background {
    // A std::thread that is still joinable when destroyed ends the program, so the destructor and
    // finish both join it.
    std::thread thread;
    Result result;
    std::exception_ptr error;
    template <typename Work>
    explicit Background(Work work)
        : thread([this, work] {
              try {
                  // Any exception is caught here, not only ContentError, and finish rethrows it in
                  // the calling thread.
                  result = work();
              } catch (...) {
                  error = std::current_exception();
              }
          }) {}
    // An error elsewhere must still wait for the thread before the program ends.
    ~Background() {
        // After finish the thread is no longer joinable, so this join runs only when finish was
        // never reached, for example after a picture error in run.
        if (thread.joinable()) thread.join();
    }
    // Call it once: it waits for the work, then rethrows the work's error or hands over the
    // result.
    Result finish() {
        thread.join();
        if (error) std::rethrow_exception(error);
        return std::move(result);
    }
};

// The PNG files of the pictures; the compression, the slow part, is shared by two threads.
std::vector<std::vector<uint8_t>> encode_all(const std::vector<PackPicture>& pictures) {
    // Each slot is written by one thread only, so no lock is needed.
    std::vector<std::vector<uint8_t>> files(pictures.size());
    std::vector<std::exception_ptr> errors(pictures.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // next++ is atomic, so each index goes to exactly one thread, and both threads stop once
        // they draw an index past the end.
        for (size_t i = next++; i < pictures.size(); i = next++) {
            try {
                files[i] = png_bytes(pictures[i]);
            } catch (...) {
                // The failure is stored and the thread carries on, so every picture is encoded
                // before any error is looked at.
                errors[i] = std::current_exception();
            }
        }
    };
    std::thread helper(worker);
    worker();
    helper.join();
    // Rethrows the first error in picture order, not the first in time.
    for (const auto& error : errors)
        if (error) std::rethrow_exception(error);
    return files;
}

// The icon as a hicolor theme tree under dir: hicolor/NxN/apps/quillora.png for every size the
// desktop menus ask for and hicolor/scalable/apps/quillora.svg.
void write_icon_theme(const std::string& dir, const Palette& palette, const Artwork& card_back,
                      const Artwork& card_face) {
    auto make_folder = [&dir](const std::string& theme_folder) {
        const std::string folder = dir + "/hicolor/" + theme_folder + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) throw ContentError(folder + ": cannot be made (" + error.message() + ")");
        return folder;
    };
    // Eight sizes. Each PNG goes through png_bytes, so it must stay within picture_limit.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        write_file_bytes(
            make_folder(side + "x" + side) + "/quillora.png",
            png_bytes({"quillora.png", make_icon(palette, card_back, card_face, size)}));
    }
    write_file_bytes(make_folder("scalable") + "/quillora.svg",
                     make_icon_svg(palette, card_back, card_face));
}

void run(const Options& options) {
    const Recipes recipes = read_recipes(options.content_dir);
    // The music and the edge sound are needed only for the data pack or its member files.
    const bool packing = !options.out_dir.empty() || !options.members_dir.empty();
    // The music is composed on a second thread while the pictures are drawn.
    std::unique_ptr<Background<std::vector<uint8_t>>> music_work;
    // Starts before the pictures are drawn, so the music is composed while they are drawn. When
    // not packing, music_work stays null, and run returns before finish would use it.
    if (packing)
        music_work = std::make_unique<Background<std::vector<uint8_t>>>([&recipes] {
            std::vector<uint8_t> bytes = encode_ogg_vorbis(render_score(recipes.score, music_rate),
                                                           music_quality, "Quillora");
            if (bytes.size() > music_limit)
                throw ContentError("music.ogg is " + std::to_string(bytes.size()) +
                                   " bytes, more than the game's unpack buffer of " +
                                   std::to_string(music_limit) + " bytes");
            return bytes;
        });
    std::vector<PackPicture> pictures = make_pictures(recipes);
    pictures.push_back(
        {"quillora-icon.png", make_icon(recipes.palette, pictures[1].art, pictures[3].art, 256)});
    if (!options.sheet_dir.empty()) {
        std::vector<SheetItem> items;
        // items holds pointers into pictures. They are used only by make_contact_sheet, before the
        // push_backs below can move the vector's storage.
        for (const PackPicture& p : pictures) items.push_back({p.name, &p.art});
        // The sheet shows every pack picture and the icon, but not the sheets themselves.
        const PackPicture sheet{"contact-sheet.png", make_contact_sheet(items), false, size_t(-1)};
        // The grey sheet is pushed first, so the last two entries are the grey sheet, then the
        // colour sheet.
        pictures.push_back({"contact-sheet-grey.png", greyscale(sheet.art), false, size_t(-1)});
        pictures.push_back(sheet);
    }
    // The sheets are encoded together with the pictures, so all PNG compression is shared by the
    // two threads.
    const std::vector<std::vector<uint8_t>> files = encode_all(pictures);
    if (!options.sheet_dir.empty()) {
        for (size_t i = pictures.size() - 2; i < pictures.size(); ++i)
            write_file_bytes(options.sheet_dir + "/" + pictures[i].name, files[i]);
        // Dropping the two sheets makes the icon the last picture again. files keeps its two extra
        // entries, but from here on only indices below pictures.size() are used.
        pictures.resize(pictures.size() - 2);
    }
    if (!options.icons_dir.empty())
        write_icon_theme(options.icons_dir, recipes.palette, pictures[1].art, pictures[3].art);
    if (!packing) return;
    // Waits for the music, and an error from the music thread is thrown here.
    const std::vector<uint8_t> music = music_work->finish();
    const size_t icon = pictures.size() - 1;
    const std::vector<uint8_t> edge = make_edge_sound(music_rate);
    // The members folder gets every picture, the icon included, plus the music, the edge sound and
    // the card names.
    if (!options.members_dir.empty()) {
        write_file_bytes(options.members_dir + "/music.ogg", music);
        write_file_bytes(options.members_dir + "/" + edge_sound_member, edge);
        write_file_bytes(options.members_dir + "/" + card_names_member, stock_card_names());
        for (size_t i = 0; i < pictures.size(); ++i)
            write_file_bytes(options.members_dir + "/" + pictures[i].name, files[i]);
    }
    if (!options.out_dir.empty()) {
        std::vector<PackMember> members;
        members.push_back({"music.ogg", music});
        members.push_back({edge_sound_member, edge});
        // The data pack holds the music, then the edge sound, then every picture before the icon
        // in loading order, then the card names. The icon is written only as its own file.
        for (size_t i = 0; i < icon; ++i) members.push_back({pictures[i].name, files[i]});
        members.push_back({card_names_member, stock_card_names()});
        std::string error;
        // write_pack reports a failure through error.
        if (!write_pack(options.out_dir + "/QuilloraData.pack", members, false, error))
            throw ContentError(error);
        write_file_bytes(options.out_dir + "/QuilloraCursor.pack",
                         encode_cursor_file(make_pointer(recipes.palette, 32), 0, 0));
        write_file_bytes(options.out_dir + "/quillora-icon.png", files[icon]);
        write_file_bytes(options.out_dir + "/QuilloraLanguages.pack",
                         zip_language_files(recipes.languages));
    }
}

} // namespace

// Exits with 2 for bad arguments, 1 for a ContentError and 0 on success.
int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: quillora-content --content DIR [--out DIR] [--sheet DIR] [--members DIR]\n"
            "                        [--icons DIR]\n"
            "  --content   folder of the recipes (palette, cards, pictures, music, languages)\n"
            "  --out       folder for QuilloraData.pack, QuilloraCursor.pack,\n"
            "              QuilloraLanguages.pack and quillora-icon.png\n"
            "  --sheet     folder for the contact sheets (colour and greyscale)\n"
            "  --members   folder for every member of the data pack as its own file\n"
            "  --icons     folder for the icon theme tree (hicolor/NxN/apps/quillora.png,\n"
            "              hicolor/scalable/apps/quillora.svg)\n");
        return 2;
    }
    int result = 0;
    try {
        // Only ContentError is caught here. The clean-up below runs after success and after such
        // an error.
        run(options);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "quillora-content: %s\n", e.what());
        result = 1;
    }
    // Pango and fontconfig keep their font caches for the life of the process; hand them back
    // so leak checkers see only what the generator itself might lose.
    pango_cairo_font_map_set_default(nullptr);
    cairo_debug_reset_static_data();
    FcFini();
    return result;
}
