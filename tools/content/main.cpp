// quillora-content: makes the game's content files from the recipes in the content folder:
// the data pack with every picture and the music, the cursor file, the language pack and the
// application icon; on request also a contact sheet of all pictures for review.
#include "tools/content/cards.h"
#include "tools/content/celebration.h"
#include "tools/content/contact_sheet.h"
#include "tools/content/dialog.h"
#include "tools/content/language_pack.h"
#include "tools/content/ogg_encode.h"
#include "tools/content/pointer.h"
#include "tools/content/screens.h"
#include "tools/pack/pack_writer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The unpack buffers of the game's loader: every member must fit its own.
constexpr size_t full_screen_limit = 4194304;
constexpr size_t picture_limit = 204800;
constexpr size_t music_limit = 15728640;
constexpr int music_rate = 44100;
constexpr float music_quality = 0.45f;

struct Options {
    std::string content_dir, out_dir, sheet_dir, members_dir;
};

// One picture of the data pack, in loading order.
struct PackPicture {
    std::string name;
    Artwork art;
    bool alpha = true;
    size_t limit = picture_limit;
};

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
        else
            return false;
    }
    return !options.content_dir.empty() &&
           (!options.out_dir.empty() || !options.sheet_dir.empty() || !options.members_dir.empty());
}

std::vector<PackPicture> make_pictures(const std::string& content_dir) {
    const Palette palette = read_palette(content_dir + "/palette.recipe");
    const std::vector<CardRecipe> cards = read_card_recipes(content_dir + "/cards.recipe");
    const PictureTexts texts = read_picture_texts(content_dir + "/pictures.recipe");
    if (cards.size() != 24)
        throw ContentError(content_dir + "/cards.recipe: the game needs 24 cards, the recipe has " +
                           std::to_string(cards.size()));
    std::vector<PackPicture> pictures;
    pictures.push_back({"background.png", make_background(palette), false, full_screen_limit});
    pictures.push_back({"back.png", make_card_back(palette, 256)});
    pictures.push_back({"shadow.png", make_card_shadow(256)});
    for (size_t i = 0; i < cards.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "card%02zu.png", i + 1);
        pictures.push_back({name, make_card_face(cards[i], palette, 256)});
    }
    pictures.push_back({"menu.png", make_dialog_box(palette)});
    pictures.push_back({"menushadow.png", make_dialog_shadow(palette)});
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
    pictures.push_back({"title.png", make_title(palette, texts, cards), false, full_screen_limit});
    pictures.push_back({"dgs.png", make_studio_logo(palette, texts), false, full_screen_limit});
    // The icon and cursor ride along at the end; the caller takes them out of the pack list.
    pictures.push_back({"quillora-icon.png", make_icon(palette, pictures[1].art, pictures[3].art)});
    return pictures;
}

std::vector<uint8_t> png_bytes(const PackPicture& picture) {
    std::string error;
    std::vector<uint8_t> bytes = encode_png(picture.art, picture.alpha, error);
    if (bytes.empty()) throw ContentError(picture.name + ": " + error);
    if (bytes.size() > picture.limit)
        throw ContentError(picture.name + " is " + std::to_string(bytes.size()) +
                           " bytes, more than the game's unpack buffer of " +
                           std::to_string(picture.limit) + " bytes");
    return bytes;
}

std::vector<uint8_t> make_music(const std::string& content_dir) {
    const Score score = read_score(content_dir + "/music.score");
    const double seconds = score.total_beats * 60.0 / score.tempo;
    if (seconds < 60 || seconds > 120)
        throw ContentError(content_dir + "/music.score: the loop lasts " + std::to_string(seconds) +
                           " seconds; the game's music should last from 60 to 120 seconds");
    std::vector<uint8_t> bytes =
        encode_ogg_vorbis(render_score(score, music_rate), music_quality, "Quillora");
    if (bytes.size() > music_limit)
        throw ContentError("music.ogg is " + std::to_string(bytes.size()) +
                           " bytes, more than the game's unpack buffer of " +
                           std::to_string(music_limit) + " bytes");
    return bytes;
}

void run(const Options& options) {
    std::vector<PackPicture> pictures = make_pictures(options.content_dir);
    const PackPicture icon = pictures.back();
    pictures.pop_back();
    const Palette palette = read_palette(options.content_dir + "/palette.recipe");

    if (!options.sheet_dir.empty()) {
        std::vector<SheetItem> items;
        for (const PackPicture& p : pictures) items.push_back({p.name, &p.art});
        items.push_back({icon.name, &icon.art});
        const PackPicture sheet{"contact-sheet.png", make_contact_sheet(items), false, size_t(-1)};
        write_file_bytes(options.sheet_dir + "/contact-sheet.png", png_bytes(sheet));
        const PackPicture grey{"contact-sheet-grey.png", greyscale(sheet.art), false, size_t(-1)};
        write_file_bytes(options.sheet_dir + "/contact-sheet-grey.png", png_bytes(grey));
    }
    if (options.members_dir.empty() && options.out_dir.empty()) return;
    const std::vector<uint8_t> music = make_music(options.content_dir);
    const std::vector<LanguageFile> languages = read_language_files(
        options.content_dir + "/languages", options.content_dir + "/language_keys.recipe");
    if (!options.members_dir.empty()) {
        write_file_bytes(options.members_dir + "/music.ogg", music);
        for (const PackPicture& p : pictures)
            write_file_bytes(options.members_dir + "/" + p.name, png_bytes(p));
        write_file_bytes(options.members_dir + "/" + icon.name, png_bytes(icon));
    }
    if (!options.out_dir.empty()) {
        std::vector<PackMember> members;
        members.push_back({"music.ogg", music});
        for (const PackPicture& p : pictures) members.push_back({p.name, png_bytes(p)});
        std::string error;
        if (!write_pack(options.out_dir + "/QuilloraData.pack", members, false, error))
            throw ContentError(error);
        write_file_bytes(options.out_dir + "/QuilloraCursor.pack",
                         encode_cursor_file(make_pointer(palette, 32), 0, 0));
        write_file_bytes(options.out_dir + "/quillora-icon.png", png_bytes(icon));
        write_file_bytes(options.out_dir + "/QuilloraLanguages.pack",
                         zip_language_files(languages));
    }
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(
            stderr,
            "usage: quillora-content --content DIR [--out DIR] [--sheet DIR] [--members DIR]\n"
            "  --content   folder of the recipes (palette, cards, pictures, music, languages)\n"
            "  --out       folder for QuilloraData.pack, QuilloraCursor.pack,\n"
            "              QuilloraLanguages.pack and quillora-icon.png\n"
            "  --sheet     folder for the contact sheets (colour and greyscale)\n"
            "  --members   folder for every member of the data pack as its own file\n");
        return 2;
    }
    try {
        run(options);
    } catch (const ContentError& e) {
        std::fprintf(stderr, "quillora-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
