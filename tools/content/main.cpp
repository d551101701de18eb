// quillora-content: makes the game's content files from the recipes in the content folder.
#include "tools/content/cards.h"
#include "tools/content/motif.h"
#include "tools/content/picture.h"
#include "tools/content/recipe.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string content_dir, pictures_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--content")) content_dir = argv[i + 1];
        if (!std::strcmp(argv[i], "--pictures")) pictures_dir = argv[i + 1];
    }
    try {
        Palette palette = read_palette(content_dir + "/palette.recipe");
        auto cards = read_card_recipes(content_dir + "/cards.recipe");
        std::string error;
        auto save = [&](const std::string& name, const Picture& p, bool alpha) {
            auto bytes = encode_png(p, alpha, error);
            write_file_bytes(pictures_dir + "/" + name, bytes);
            std::printf("%s %zu\n", name.c_str(), bytes.size());
        };
        save("back.png", make_card_back(palette, 256), true);
        save("shadow.png", make_card_shadow(256), true);
        for (size_t i = 0; i < cards.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "card%02zu.png", i + 1);
            save(name, make_card_face(cards[i], palette, 256), true);
        }
    } catch (const ContentError& e) {
        std::fprintf(stderr, "quillora-content: %s\n", e.what());
        return 1;
    }
    return 0;
}
