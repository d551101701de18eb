// Fuzzes the ZIP form of the language pack: the bytes become QuilloraLanguages.pack, every
// language found in it is loaded, and afterwards nothing may remain in the temporary folder or
// beside the pack, whatever the member names say.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/content/languages.h"

namespace {

std::string make_folder(const std::string& pattern) {
    std::string path = pattern;
    if (mkdtemp(path.data()) == nullptr) abort();
    return path + "/";
}

struct Folders {
    std::string root =
        make_folder(std::filesystem::temp_directory_path().string() + "/fuzz-languages-XXXXXX");
    std::string tmp = root + "tmp";
    std::string game = root + "game/";
    Folders() {
        std::filesystem::create_directory(tmp);
        std::filesystem::create_directory(game);
        setenv("TMPDIR", tmp.c_str(), 1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    std::string pack = folders.game + language_pack_name;
    std::ofstream(pack, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));

    find_languages(pack);
    for (const LanguageEntry& entry : language_list) load_language(pack, entry.code);
    clear_map(text_map);

    // Only the pack itself may be left in the game folder, and nothing in the temporary one.
    int beside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders.game)) {
        (void)entry;
        beside++;
    }
    if (beside != 1 || !std::filesystem::is_empty(folders.tmp)) abort();
    for (const auto& entry : std::filesystem::directory_iterator(folders.root)) {
        std::string name = entry.path().filename().string();
        if (name != "tmp" && name != "game") abort();
    }
    return 0;
}
