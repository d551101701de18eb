// The language pack read the way the game reads it: the ZIP opened with the platform's pack
// reader, each file unpacked and read with the platform's preferences reader; every key present;
// and every text measured with the platform's text measuring in the game's fonts against the
// room the screens give it. A failure names the language and the key.
#include "tests/content/content_test_support.h"

#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "platform/image/vector_text.h"
#include "platform/pack/pack.h"
#include "platform/util/preferences.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

namespace {

using Texts = std::map<std::string, std::string>;

// Collects the second word of each line whose first word is "key". Lines with fewer than two
// words, or another first word, are skipped. An unopenable file yields an empty list, which the
// count check in EveryLanguageHasEveryKey catches.
std::vector<std::string> required_keys() {
    std::vector<std::string> keys;
    std::ifstream in(folder_from("QUILLORA_SOURCE_DIR") + "/content/language_keys.recipe");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first, key;
        if (words >> first >> key && first == "key") keys.push_back(key);
    }
    return keys;
}

class LanguagePack : public ::testing::Test {
  protected:
    // Runs once per suite. Every member is unpacked to a file, because the preferences reader
    // opens by path. Each file's byte-order mark is checked, then the keys of all its groups go
    // into languages. LanguageFit inherits this function, so it runs again for that suite; every
    // store is an assignment by key, so the second run rewrites the same entries.
    static void SetUpTestSuite() {
        const int pack = open_pack(-1, dist_file("QuilloraLanguages.pack"), pack_zip);
        ASSERT_NE(pack, 0) << "QuilloraLanguages.pack does not open as a ZIP archive";
        TemporaryFolder temporary;
        std::vector<std::string> members;
        ASSERT_NE(examine_pack(pack), 0);
        while (next_pack_entry(pack)) members.push_back(pack_entry_name(pack));
        for (const std::string& member : members) {
            const std::string path = temporary.file(member);
            ASSERT_GT(unpack_to_file(pack, path, member), 0) << member;
            const std::vector<uint8_t> bytes = file_bytes(path);
            ASSERT_GE(bytes.size(), 3u);
            EXPECT_TRUE(bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
                << member << " lacks the UTF-8 byte-order mark";
            ASSERT_NE(open_preferences(path), 0) << member;
            // Keys the map by the member name without its extension, so de_DE.language becomes
            // de_DE. A name with no dot is kept whole, because rfind returns npos and substr takes
            // everything.
            Texts& texts = languages[member.substr(0, member.rfind('.'))];
            EXPECT_EQ(select_preference_group("LANGUAGE FILE"), 1) << member;
            // names is keyed by the full member name, extension included. An absent tLangFileNAME
            // is stored as empty, which the test below reports.
            names[member] = read_preference_text("tLangFileNAME", "");
            examine_preference_groups();
            // The do-while reads the current group before advancing, so the first group is not
            // skipped. Keys from all groups merge into one map, and a key repeated in a later
            // group overwrites the earlier value.
            do {
                examine_preference_keys();
                while (next_preference_key()) texts[preference_key_name()] = preference_key_value();
            } while (next_preference_group());
            release_preferences();
        }
        close_pack(pack);
    }
    // Static so that every test of both fixtures reads the data loaded in suite setup.
    static inline std::map<std::string, Texts> languages;
    static inline std::map<std::string, std::string> names;
};

TEST_F(LanguagePack, HoldsTheTenLanguagesEachWithItsOwnName) {
    for (const char* code :
         {"en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "pl_PL", "hu_HU", "pt_BR", "sv_SE"})
        EXPECT_EQ(languages.count(code), 1u) << code << " is missing";
    // The game lists languages by name; two files with one name would hide one of them.
    std::set<std::string> seen;
    for (const auto& [member, name] : names) {
        EXPECT_FALSE(name.empty()) << member << " has no tLangFileNAME in [LANGUAGE FILE]";
        EXPECT_TRUE(seen.insert(name).second) << member << " repeats the name " << name;
    }
}

TEST_F(LanguagePack, EveryLanguageHasEveryKey) {
    const std::vector<std::string> keys = required_keys();
    // Pins the recipe's key count, so an empty or truncated read fails here instead of passing
    // every language.
    ASSERT_EQ(keys.size(), 85u);
    for (const auto& [code, texts] : languages)
        for (const std::string& key : keys) {
            const auto found = texts.find(key);
            EXPECT_TRUE(found != texts.end() && !found->second.empty())
                << code << ": " << key << " is missing or empty";
        }
}

// The {name} fields of a text, in order; the game fills them in by name.
std::vector<std::string> fields_of(const std::string& text) {
    // Fields are returned with their braces, sorted, with duplicates kept. Thus "{b} then {a}"
    // matches "{a} then {b}", but a field used twice must appear twice. An unclosed brace stops
    // the scan, and "{a{b}" yields both "{a{b}" and "{b}".
    std::vector<std::string> fields;
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        const size_t close = text.find('}', open);
        if (close == std::string::npos) break;
        fields.push_back(text.substr(open, close - open + 1));
    }
    std::sort(fields.begin(), fields.end());
    return fields;
}

TEST_F(LanguagePack, SpokenTextsKeepTheFieldsTheGameFillsIn) {
    const Texts& english = languages.at("en_GB");
    for (const auto& [code, texts] : languages)
        for (const auto& [key, text] : texts) {
            // rfind with position 0 is a starts-with test. english.at throws when a language has a
            // tSpeech key that English lacks, and the test fails.
            if (key.rfind("tSpeech", 0) != 0) continue;
            EXPECT_EQ(fields_of(text), fields_of(english.at(key)))
                << code << ": " << key << " \"" << text << "\" has other fields than English";
        }
}

TEST_F(LanguagePack, CardNamesAreDistinctPlainWords) {
    for (const auto& [code, texts] : languages) {
        std::set<std::string> seen;
        for (int card = 1; card <= 24; ++card) {
            // Builds the keys tCardsNAME01 to tCardsNAME24, zero-padded below 10.
            const std::string key =
                std::string("tCardsNAME") + (card < 10 ? "0" : "") + std::to_string(card);
            const auto found = texts.find(key);
            ASSERT_TRUE(found != texts.end()) << code << ": " << key;
            const std::string& name = found->second;
            // A pair is announced by name: two cards named alike could not be told apart.
            EXPECT_TRUE(seen.insert(name).second) << code << ": " << key << " repeats " << name;
            // Counts bytes, not letters, so UTF-8 names with accents reach the limit sooner.
            EXPECT_LE(name.size(), 64u) << code << ": " << key;
            EXPECT_EQ(name.find_first_of("{}=;"), std::string::npos) << code << ": " << key;
        }
    }
}

class LanguageFit : public LanguagePack {
  protected:
    // Runs before each test, after suite setup. The font slots 0 to 3 are the font numbers the
    // rooms below refer to. Image 1, 540 by 400 and filled with BoxColour, is made the drawing
    // target before any text is measured.
    void SetUp() override {
        // The game's four fonts: face, points and flags as the text sprites use them.
        ASSERT_NE(load_font(0, "Arial Black", 40, font_bold | font_high_quality), 0);
        ASSERT_NE(load_font(1, "Arial Black", 14, font_high_quality), 0);
        ASSERT_NE(load_font(2, "Arial Black", 11, font_high_quality), 0);
        ASSERT_NE(load_font(3, "Arial Black", 20, font_high_quality), 0);
        ASSERT_NE(create_image(1, 540, 400, 32, BoxColour), 0);
        ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
    }
    // TearDown always ends a drawing. That is why the paragraph tests begin drawing on image 1
    // again as their last step.
    void TearDown() override {
        end_vector_drawing();
        release_fonts();
        release_images();
    }
    long width_of(const std::string& text, int font) {
        set_vector_font(font_handle(font));
        // Rounded to the nearest pixel, halves away from zero. A width of 300.5 becomes 301 and
        // fails the limit of 301.
        return std::lround(vector_text_width(text));
    }
};

TEST_F(LanguageFit, SingleLineTextsFitTheirPictures) {
    struct Room {
        std::vector<std::string> keys;
        int font;
        long limit; // the text must be narrower than this many pixels
    };
    // Each limit is one above the widest allowed text, since the check is strictly less. For
    // example, 501 admits texts up to 500 pixels wide.
    const Room rooms[] = {
        {{"tMenuSTART", "tMenuCONTINUE", "tMenuSETTINGS", "tMenuCREDITS", "tMenuQUIT"}, 0, 501},
        {{"tMenuOK", "tMenuCANCEL", "tMenuYES", "tMenuNO"}, 3, 301},
        {{"tMenuLANGUAGE", "tMenuMUSIC", "tMenuGAMESCREEN", "tMenuSCREENMODE"}, 1, 200},
        {{"tMenuFULLSCREEN", "tMenuWINDOWED", "tMenuBORDERLESS", "tLangFileNAME"}, 1, 281},
        {{"tCreditsCODEDESIGN"}, 1, 531},
        {{"tCreditsPOINTER", "tCreditsMUSIC", "tCreditsGFX"}, 2, 531},
    };
    for (const auto& [code, texts] : languages)
        for (const Room& room : rooms)
            for (const std::string& key : room.keys) {
                // at throws when a language lacks the key, which fails the test.
                const std::string& text = texts.at(key);
                EXPECT_LT(width_of(text, room.font), room.limit)
                    << code << ": " << key << " \"" << text << "\" is too wide for font "
                    << room.font;
            }
}

TEST_F(LanguageFit, QuestionsFitTheirBoxWhenWrapped) {
    // Ends the drawing on image 1 that SetUp began, so image 2 can become the target.
    end_vector_drawing();
    for (const auto& [code, texts] : languages)
        for (const char* key : {"tQuestionsSTART", "tQuestionsQUIT"}) {
            // Drawn into a box taller than the game's 80 pixels: any ink below row 79 would be
            // cut off in the game.
            ASSERT_NE(create_image(2, 540, 400, 32, BoxColour), 0);
            ASSERT_NE(begin_vector_drawing(image_vector_target(2, 1)), 0);
            set_vector_font(font_handle(3));
            set_vector_colour(0xFF06AB73u);
            draw_vector_paragraph(texts.at(key), 540, 400, paragraph_centre);
            end_vector_drawing();
            const Picture& p = *image_from_handle(image_handle(2));
            // last_ink ends as the lowest row holding any pixel that differs from BoxColour, or -1
            // when nothing was drawn. Ink reaching row 85 fails the check against 80.
            int last_ink = -1;
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x)
                    if (p.pixels[size_t(y) * p.width + x] != BoxColour) last_ink = y;
            EXPECT_GE(last_ink, 0) << code << ": " << key << " draws nothing";
            EXPECT_LT(last_ink, 80) << code << ": " << key << " \"" << texts.at(key)
                                    << "\" needs more than 80 pixels when wrapped to 540";
        }
    // Restores image 1 as the target, so TearDown's end_vector_drawing has a drawing to end.
    ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
}

// The notice over the menu, with the path of a player's deck in a long home folder, stays inside
// its 540 x 440 picture in the label font, with room below its last line.
TEST_F(LanguageFit, MenuNoticeFitsItsPictureWithALongPath) {
    end_vector_drawing();
    const std::string deck = "/home/margarethe.vandenberghe-oudshoorn/.local/share/"
                             "duskwend game studio/Quillora/QuilloraData.pack";
    for (const auto& [code, texts] : languages) {
        std::string notice = texts.at("tNoticeUSERDECK");
        ASSERT_NE(notice.find("{file}"), std::string::npos) << code << " does not name the deck";
        // Replaces only the first {file}. 6 is the length of "{file}".
        notice.replace(notice.find("{file}"), 6, deck);
        // The canvas is taller than the 540 by 440 picture, so text that runs past it is still
        // drawn and counted. The limit of 430 leaves 10 rows below the last line.
        ASSERT_NE(create_image(2, 540, 600, 32, BoxColour), 0);
        ASSERT_NE(begin_vector_drawing(image_vector_target(2, 1)), 0);
        set_vector_font(font_handle(1));
        set_vector_colour(0xFF06AB73u);
        draw_vector_paragraph(notice, 540, 600, paragraph_centre);
        end_vector_drawing();
        const Picture& p = *image_from_handle(image_handle(2));
        int last_ink = -1;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                if (p.pixels[size_t(y) * p.width + x] != BoxColour) last_ink = y;
        EXPECT_LT(last_ink, 430) << code << ": the notice needs more than 430 pixels";
    }
    ASSERT_NE(begin_vector_drawing(image_vector_target(1, 1)), 0);
}

} // namespace
