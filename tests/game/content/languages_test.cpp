// Languages: the catalogue order of the found languages in both pack forms, loading texts into
// the text map, ZIP members read in memory whatever the temporary folder, the locale code, the
// choice of the start language with its log lines, and the start refused without any language.
#include "game/content/languages.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "game/config/diagnostic_log.h"
#include "game/flow/start_up.h"
#include "game/program_state.h"
#include "temp_folder.h"

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A language file named name with the given key lines in a "Menu" group.
std::string language(const std::string& name, const std::string& texts = "") {
    // The description group gives tLangFileNAME, the name find_languages lists; every line ends in
    // CR LF, and texts appended here fall in the "Menu" group.
    return "[LANGUAGE FILE]\r\ntLangFileNAME = " + name + "\r\n[Menu]\r\n" + texts;
}

// Writes a ZIP archive; a name ending in "/" becomes a folder entry.
void write_zip(const std::string& path, const Files& members) {
    // On a failed open or header, ASSERT_EQ returns only from this helper, so the calling test
    // goes on and fails at its own checks.
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    ASSERT_EQ(archive_write_open_filename(zip, path.c_str()), ARCHIVE_OK);
    for (const auto& [name, bytes] : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        // An entry is a folder only when its name ends in "/"; a folder gets directory type, size
        // 0 and no data written.
        bool folder = !name.empty() && name.back() == '/';
        archive_entry_set_filetype(entry, folder ? AE_IFDIR : AE_IFREG);
        archive_entry_set_perm(entry, folder ? 0755 : 0644);
        archive_entry_set_size(entry, folder ? 0 : la_int64_t(bytes.size()));
        ASSERT_EQ(archive_write_header(zip, entry), ARCHIVE_OK);
        if (!folder) archive_write_data(zip, bytes.data(), bytes.size());
        archive_entry_free(entry);
    }
    // Closing before freeing finishes the archive on disk, so the pack is complete before any test
    // reads it.
    archive_write_close(zip);
    archive_write_free(zip);
}

enum class PackForm { Folder, Zip };

// Each test gets its own temporary folder as game_dir, and TMPDIR points at its empty subfolder.
// The found languages, the text map and the current language are reset, so no test sees another's
// state.
class LanguagesTest : public ::testing::Test {
  protected:
    TempFolder temp;
    std::string tmp_root; // the temporary folder, which the ZIP form must leave untouched

    void SetUp() override {
        ASSERT_FALSE(temp.path.empty());
        tmp_root = temp.path + "tmp";
        std::filesystem::create_directory(tmp_root);
        // With TMPDIR aimed at tmp_root, TearDown can see whether reading a pack left any
        // temporary file behind.
        setenv("TMPDIR", tmp_root.c_str(), 1);
        clear_languages();
        clear_map(text_map);
        game_dir = temp.path;
        current_language = "";
    }
    void TearDown() override {
        // Any file left in tmp_root fails the test, whichever pack form was used.
        EXPECT_TRUE(std::filesystem::is_empty(tmp_root));
        unsetenv("TMPDIR");
    }

    // In ZIP form this path is the archive file; in folder form it is a folder holding one file
    // per language.
    std::string pack_path() const { return temp.path + language_pack_name; }

    // Makes the language pack at pack_path in the given form from files (name, bytes).
    void make_pack(PackForm form, const Files& files) {
        if (form == PackForm::Zip) {
            write_zip(pack_path(), files);
            return;
        }
        // Files are written directly under the pack folder, so a name holding "/" would need a
        // subfolder that is never made here.
        std::filesystem::create_directory(pack_path());
        for (const auto& [name, bytes] : files) write_file(pack_path() + "/" + name, bytes);
    }
};

// Each TEST_P of this fixture runs twice, once with the Folder form and once with the Zip form.
class PackFormTest : public LanguagesTest, public ::testing::WithParamInterface<PackForm> {};

// Joins each entry as "name/code", so a whole list can be compared in one EXPECT_EQ.
std::vector<std::string> names_of(const std::vector<LanguageEntry>& list) {
    std::vector<std::string> names;
    for (const LanguageEntry& entry : list) names.push_back(entry.name + "/" + entry.code);
    return names;
}

// The pack order is Deutsch, Magyar, English, but the list comes out English, Magyar, Deutsch in
// both forms. language_index returns the row of a code and also 0 for a code not listed, which is
// English's row.
TEST_P(PackFormTest, ListsLanguagesInCatalogueOrderWhateverTheirPackOrder) {
    make_pack(GetParam(), {{"de_DE.language", language("Deutsch")},
                           {"hu_HU.language", language("Magyar")},
                           {"en_GB.language", language("English")}});
    find_languages(pack_path());
    EXPECT_EQ(names_of(language_list),
              (std::vector<std::string>{"English/en_GB", "Magyar/hu_HU", "Deutsch/de_DE"}));
    EXPECT_EQ(language_index("hu_HU"), 1);
    EXPECT_EQ(language_index("de_DE"), 2);
    EXPECT_EQ(language_index("HU_hu"), 0) << "codes compare exactly";
    EXPECT_EQ(language_index("fr_FR"), 0);
}

// yy_YY has a description group without tLangFileNAME, and xx_XX has no description group at all;
// both count as the empty name, which is why only one of them stays listed.
TEST_P(PackFormTest, SameNameReplacesEntryAndFileWithoutDescriptionIsUnnamed) {
    make_pack(GetParam(), {{"en_GB.language", language("English")},
                           {"en_US.language", language("English")},
                           {"xx_XX.language", "[Menu]\r\ntMenuSTART = Go\r\n"},
                           {"yy_YY.language", "[LANGUAGE FILE]\r\ntLangFileVERSION = 1\r\n"}});
    find_languages(pack_path());
    // en_US comes later in both forms and takes English's place; the two unnamed files share
    // the empty name, the later one winning.
    EXPECT_EQ(names_of(language_list), (std::vector<std::string>{"/yy_YY", "English/en_US"}));
}

// load_language adds to the text map without clearing it first, so a second language overwrites
// only the keys it holds.
TEST_P(PackFormTest, LoadingKeepsTextsTheNewLanguageLacks) {
    make_pack(GetParam(), {{"en_GB.language", language("English", "tMenuSTART = Start\r\n"
                                                                  "tCreditsGFX = Graphics\r\n")},
                           {"de_DE.language", language("Deutsch", "tMenuSTART = Los\r\n"
                                                                  "tmenustart = wrong case\r\n"
                                                                  "[Second]\r\ntMenuQUIT = Ende\r\n"
                                                                  "tMenuQUIT = Beenden\r\n")}});
    ASSERT_TRUE(load_language(pack_path(), "en_GB"));
    EXPECT_EQ(text("tCreditsGFX"), "Graphics");
    ASSERT_TRUE(load_language(pack_path(), "de_DE"));
    EXPECT_EQ(text("tMenuSTART"), "Los") << "a key differing in case is another key";
    EXPECT_EQ(text("tCreditsGFX"), "Graphics") << "kept from the earlier language";
    EXPECT_EQ(text("tMenuQUIT"), "Beenden") << "later line of a key wins, in any group";
    EXPECT_EQ(text("tLangFileNAME"), "Deutsch") << "the description group holds texts too";

    // Loading a code with no file fails and leaves the texts of the last good load in place.
    EXPECT_FALSE(load_language(pack_path(), "fr_FR"));
    EXPECT_EQ(text("tMenuSTART"), "Los");
}

// A damaged language file (cut off part way, or not a language file at all) must not leave
// blank texts that cannot be clicked: every text it lacks or leaves empty takes the British
// English text, also over a text an earlier language left, and the log names the file and how
// many texts it lacked.
TEST_P(PackFormTest, TextsADamagedFileLacksTakeBritishEnglish) {
    // The British English file is the source of fallback texts; the German file, loaded first in
    // each case, shows whether a fallback also replaces a text an earlier language left.
    const std::string english = language("English", "tMenuSTART = NEW GAME\r\n"
                                                    "tMenuQUIT = QUIT\r\n"
                                                    "tMenuOK = OK\r\n"
                                                    "tMenuNO = NO\r\n");
    const std::string german = language("Deutsch", "tMenuSTART = NEUES SPIEL\r\n"
                                                   "tMenuQUIT = BEENDEN\r\n"
                                                   "tMenuOK = OK\r\n"
                                                   "tMenuNO = NEIN\r\n");
    struct Case {
        const char* name;
        std::string bytes;
        const char* start;
        const char* quit;
        const char* no;
        int lacking;
    };
    // lacking counts the four English keys that the French file misses or leaves empty. When it is
    // cut off, only tMenuSTART is read, so tMenuQUIT, tMenuOK and tMenuNO lack texts: 3. tMenuOK
    // still reads "OK" because the English text is the same.
    const Case cases[] = {
        {"cut off after the first text", language("Français", "tMenuSTART = NOUVEAU JEU\r\ntMenuQ"),
         "NOUVEAU JEU", "QUIT", "NO", 3},
        {"an empty text",
         language("Français", "tMenuSTART = NOUVEAU\r\ntMenuQUIT = QUITTER\r\n"
                              "tMenuOK = OK\r\ntMenuNO =\r\n"),
         "NOUVEAU", "QUITTER", "NO", 1},
        {"garbage", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe=\x01", 20), "NEW GAME",
         "QUIT", "NO", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears the pack whether it is a ZIP file or a folder, so each case builds a
        // fresh one.
        std::filesystem::remove_all(pack_path());
        make_pack(
            GetParam(),
            {{"en_GB.language", english}, {"de_DE.language", german}, {"fr_FR.language", c.bytes}});
        // With the map cleared, the German load is the only source of texts before the change.
        clear_map(text_map);
        ASSERT_TRUE(load_language(pack_path(), "de_DE"));
        // The German file holds all four keys, so it lacks none, and the count starts from zero
        // before the change.
        EXPECT_EQ(language_keys_lacking(), 0);

        const std::string log = temp.path + "language.log";
        ASSERT_TRUE(open_log(log, "Quillora"));
        start_logging();
        // change_language loads only a code other than the current one, so the current code is set
        // to the German one before asking for French.
        current_language = "de_DE";
        change_language("fr_FR");
        close_log();
        // Logging is turned off so later tests write nothing into a closed log.
        log_on = false;
        EXPECT_EQ(text("tMenuSTART"), c.start);
        EXPECT_EQ(text("tMenuQUIT"), c.quit) << "not the German text left by the earlier language";
        EXPECT_EQ(text("tMenuNO"), c.no);
        EXPECT_EQ(text("tMenuOK"), "OK");
        EXPECT_EQ(language_keys_lacking(), c.lacking);
        // A folder member is logged by its file path; a ZIP member is logged as the pack path
        // followed by the member name in brackets.
        const std::string file = GetParam() == PackForm::Folder ? pack_path() + "/fr_FR.language"
                                                                : pack_path() + " (fr_FR.language)";
        EXPECT_EQ(log_lines(log),
                  (std::vector<std::string>{"Quillora", "Load language (fr_FR):\t\tOK",
                                            "Texts missing:\t\t" + std::to_string(c.lacking) +
                                                " in " + file + ", shown in British English"}));
    }
}

// The name generator gives each run a readable suffix, "Folder" or "Zip", in place of a number.
INSTANTIATE_TEST_SUITE_P(BothForms, PackFormTest,
                         ::testing::Values(PackForm::Folder, PackForm::Zip), [](const auto& info) {
                             return info.param == PackForm::Folder ? "Folder" : "Zip";
                         });

// In ZIP form every file member is listed under its name less the extension ("notes.txt" becomes
// code "notes"), even one with no groups, while the folder entry "sub/" is skipped. In folder form
// only regular files ending in ".language" count, so "folder.language", a folder, is skipped.
TEST_F(LanguagesTest, ZipTakesEveryFileMemberButFolderTakesOnlyLanguageFiles) {
    Files files = {{"notes.txt", language("Notes")},
                   {"README", "no groups at all"},
                   {"sub/", ""},
                   {"it_IT.language", language("Italiano")}};
    make_pack(PackForm::Zip, files);
    find_languages(pack_path());
    EXPECT_EQ(names_of(language_list),
              (std::vector<std::string>{"/README", "Notes/notes", "Italiano/it_IT"}));

    // The ZIP file is removed so a folder can be made at the same path.
    std::filesystem::remove(pack_path());
    make_pack(PackForm::Folder, {files[0], files[1], files[3]});
    std::filesystem::create_directory(pack_path() + "/folder.language");
    find_languages(pack_path());
    EXPECT_EQ(names_of(language_list), (std::vector<std::string>{"Italiano/it_IT"}));
}

// A missing file, an empty file and a file that only starts like a ZIP each give an empty list,
// and loading from them fails.
TEST_F(LanguagesTest, UnusablePackFindsNothingAndLoadsNothing) {
    const std::pair<const char*, const char*> packs[] = {
        {"missing", nullptr}, {"empty file", ""}, {"not a ZIP", "PK but not really a zip"}};
    for (const auto& [label, bytes] : packs) {
        SCOPED_TRACE(label);
        std::filesystem::remove(pack_path());
        if (bytes != nullptr) write_file(pack_path(), bytes);
        find_languages(pack_path());
        EXPECT_TRUE(language_list.empty());
        EXPECT_FALSE(load_language(pack_path(), "en_GB"));
    }
}

// Member names that point outside the pack, through "..", an absolute path or a bare "..", are
// still listed (5 entries) and read from memory; "../escape" loads by its listed code.
TEST_F(LanguagesTest, ZipMemberNamesWriteNothingAnywhere) {
    std::string outside = temp.path + "outside/";
    std::filesystem::create_directory(outside);
    make_pack(PackForm::Zip,
              {{"../escape.language", language("Escape", "tMenuSTART = Escaped\r\n")},
               {"../../escape2.language", language("Escape2")},
               {outside + "absolute.language", language("Absolute")},
               {"sub/../../up.language", language("Up")},
               {"..", language("Dots")}});
    find_languages(pack_path());
    EXPECT_EQ(language_list.size(), 5u);
    EXPECT_TRUE(load_language(pack_path(), "../escape"));
    EXPECT_EQ(text("tMenuSTART"), "Escaped");

    // Nothing was written beside the pack, in or above the temporary folder or at the absolute
    // path.
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // Each escaping name is checked beside the pack and inside tmp_root, where a member unpacked
    // by its own name would have landed.
    for (const char* name : {"escape.language", "escape2.language", "up.language"}) {
        EXPECT_FALSE(std::filesystem::exists(temp.path + name)) << name;
        EXPECT_FALSE(std::filesystem::exists(tmp_root + "/" + name)) << name;
    }
}

// The first non-empty variable of LC_ALL, LC_MESSAGES and LANG decides, even when it gives no
// code: LC_ALL "POSIX" yields "" despite LANG en_GB. An encoding after "." and a modifier after
// "@" are dropped, "-" becomes "_", and "C" yields "".
TEST(SystemLanguageCode, TakesTheFirstSetLocaleVariable) {
    struct Case {
        const char* lc_all;
        const char* lc_messages;
        const char* lang;
        const char* code;
    };
    const Case cases[] = {
        {"hu_HU.UTF-8", "de_DE.UTF-8", "fr_FR", "hu_HU"},
        {nullptr, "de_DE.UTF-8", "fr_FR", "de_DE"},
        {"", "", "en_US.ISO-8859-1", "en_US"},
        {nullptr, nullptr, "sr-Latn-RS", "sr_Latn_RS"},
        {nullptr, nullptr, "ca_ES@valencia", "ca_ES"},
        {nullptr, nullptr, "C.UTF-8", ""},
        {"POSIX", nullptr, "en_GB", ""},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " " +
                     (c.lc_messages ? c.lc_messages : "-") + " " + (c.lang ? c.lang : "-"));
        const std::pair<const char*, const char*> vars[] = {
            {"LC_ALL", c.lc_all}, {"LC_MESSAGES", c.lc_messages}, {"LANG", c.lang}};
        // A null value unsets the variable, so a value from the previous case never carries over.
        for (const auto& [name, value] : vars) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        EXPECT_EQ(system_language_code(), c.code);
    }
}

// The log names every listed language in list order under "[AVAILABLE LANGUAGES]", then the one
// load under "[STARTING GAME]". de_DE has no file of its own and takes de_AT, the file of the same
// language; fr_FR and the empty code take en_GB. position is the list row: English 0, Deutsch 1.
TEST_F(LanguagesTest, StartLanguageFallsBackToBritishEnglishAndIsLogged) {
    make_pack(PackForm::Zip, {{"de_AT.language", language("Deutsch", "tMenuSTART = Los\r\n")},
                              {"en_GB.language", language("English", "tMenuSTART = Start\r\n")}});
    struct Case {
        const char* preferred;
        const char* chosen;
        int position;
    };
    const Case cases[] = {
        {"de_AT", "de_AT", 1}, {"de_DE", "de_AT", 1}, {"fr_FR", "en_GB", 0}, {"", "en_GB", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        std::string log = temp.path + "start.log";
        ASSERT_TRUE(open_log(log, "Quillora"));
        start_logging();
        current_language = c.preferred;
        EXPECT_EQ(choose_start_language(), c.position);
        EXPECT_EQ(current_language, c.chosen);
        close_log();
        log_on = false;
        EXPECT_EQ(log_lines(log), (std::vector<std::string>{
                                      "Quillora", "[AVAILABLE LANGUAGES]", "Language:\t\tEnglish",
                                      "Language:\t\tDeutsch", "", "[STARTING GAME]",
                                      "Load language (" + current_language + "):\t\tOK"}));
    }
}

// Desktop locales against the ten codes the game ships: the exact file, else the first file of
// the same language, else British English.
TEST_F(LanguagesTest, DesktopLocaleTakesItsOwnLanguageWhereTheCountryHasNoFile) {
    // Each file's tMenuSTART text is its own code, so the text read back shows which file was
    // loaded.
    Files files;
    for (const char* code :
         {"de_DE", "en_GB", "es_ES", "fr_FR", "hu_HU", "it_IT", "nl_NL", "pl_PL", "pt_BR", "sv_SE"})
        files.push_back(
            {std::string(code) + ".language",
             language(std::string("Name ") + code, "tMenuSTART = " + std::string(code) + "\r\n")});
    make_pack(PackForm::Folder, files);
    const struct {
        const char *locale, *code;
    } cases[] = {
        {"hu_HU.UTF-8", "hu_HU"}, {"fr_CA.UTF-8", "fr_FR"}, {"fr_BE", "fr_FR"},
        {"pt_PT.UTF-8", "pt_BR"}, {"es_MX.UTF-8", "es_ES"}, {"de_AT.UTF-8", "de_DE"},
        {"de_CH@euro", "de_DE"},  {"nl_BE", "nl_NL"},       {"sv_FI", "sv_SE"},
        {"en_US.UTF-8", "en_GB"}, {"fr", "fr_FR"},          {"FR_ca", "fr_FR"},
        {"ja_JP.UTF-8", "en_GB"}, {"C.UTF-8", "en_GB"},     {"_", "en_GB"},
    };
    // A country without a file takes the language's only file (fr_CA to fr_FR, pt_PT to pt_BR); a
    // bare "fr" and the mixed-case "FR_ca" also reach fr_FR. ja_JP, C and "_" match no language
    // and take en_GB.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        setenv("LC_ALL", c.locale, 1);
        // The map is cleared so the tMenuSTART check sees only the file loaded in this case.
        clear_map(text_map);
        current_language = system_language_code();
        const int row = choose_start_language();
        EXPECT_EQ(current_language, c.code) << "the code used is the one kept";
        ASSERT_GE(row, 0);
        EXPECT_EQ(language_list[row].code, c.code);
        EXPECT_EQ(text("tMenuSTART"), c.code) << "the language loaded is the one chosen";
    }
    // LC_ALL is unset so the last locale does not reach later tests.
    unsetenv("LC_ALL");
}

// With no pack the list is empty, yet the start still tries en_GB, logs FAILED, sets the current
// code to en_GB and returns -1.
TEST_F(LanguagesTest, StartWithoutLanguagesLogsTheFailedLoad) {
    std::string log = temp.path + "start.log";
    ASSERT_TRUE(open_log(log, "Quillora"));
    start_logging();
    current_language = "fr_FR";
    EXPECT_EQ(choose_start_language(), -1) << "no language file could be read at all";
    close_log();
    log_on = false;
    EXPECT_EQ(current_language, "en_GB");
    EXPECT_EQ(log_lines(log),
              (std::vector<std::string>{"Quillora", "[AVAILABLE LANGUAGES]", "", "[STARTING GAME]",
                                        "Load language (en_GB):\t\tFAILED"}));
    // A missing key reads as empty, so no text was loaded by the failed start.
    EXPECT_EQ(text("tErrorASSET"), "");
}

// The map is empty before the call, so a size of 0 afterwards shows the current code caused no
// file to be read.
TEST_F(LanguagesTest, ChangeLanguageLoadsOnlyAnotherCode) {
    make_pack(PackForm::Folder, {{"en_GB.language", language("English", "tMenuOK = OK\r\n")},
                                 {"hu_HU.language", language("Magyar", "tMenuOK = Rendben\r\n")}});
    current_language = "en_GB";
    change_language("en_GB");
    EXPECT_EQ(map_size(text_map), 0) << "the current language is not read again";
    change_language("hu_HU");
    EXPECT_EQ(current_language, "hu_HU");
    EXPECT_EQ(text("tMenuOK"), "Rendben");
}

// Each TMPDIR value (a missing folder, a plain file, a relative path, an empty string) could not
// hold temporary files, yet listing and loading still work.
TEST_F(LanguagesTest, ZipIsReadInMemoryWhateverTheTemporaryFolder) {
    make_pack(PackForm::Zip, {{"de_DE.language", language("Deutsch", "tMenuSTART = Los\r\n")},
                              {"en_GB.language", language("English")}});
    write_file(temp.path + "a file", "x");
    const std::string unusable[] = {temp.path + "missing", temp.path + "a file", "relative", ""};
    for (const std::string& tmpdir : unusable) {
        SCOPED_TRACE("TMPDIR=" + tmpdir);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        clear_map(text_map);
        find_languages(pack_path());
        EXPECT_EQ(names_of(language_list),
                  (std::vector<std::string>{"English/en_GB", "Deutsch/de_DE"}));
        EXPECT_TRUE(load_language(pack_path(), "de_DE"));
        EXPECT_EQ(text("tMenuSTART"), "Los");
    }
    // Neither the missing folder nor the relative one was made while the ZIP was read.
    EXPECT_FALSE(std::filesystem::exists(temp.path + "missing"));
    EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(LanguagesTest, UnreadableStartLanguageFallsBackToAReadableOne) {
    // A member that does not end in ".language" is listed under its name without extension, but
    // loading looks for that name with ".language": it is found and cannot be read.
    struct Case {
        const char* what;
        Files files;
        std::vector<std::string> tries; // the codes of the "Load language" lines, in order
        int result;
    };
    const std::string notes = language("Notes", "tMenuSTART = Notes\r\n");
    const std::string magyar = language("Magyar", "tMenuSTART = Start HU\r\n");
    const std::string english = language("English", "tMenuSTART = Start\r\n");
    // Every case prefers "notes", which is listed but cannot be loaded. The next try is en_GB when
    // the pack has it, else the next listed language; with nothing else to try, the start returns
    // -1.
    const Case cases[] = {
        {"the next listed language",
         {{"notes.txt", notes}, {"hu_HU.language", magyar}},
         {"notes", "hu_HU"},
         0},
        {"British English first",
         {{"notes.txt", notes}, {"hu_HU.language", magyar}, {"en_GB.language", english}},
         {"notes", "en_GB"},
         0},
        {"nothing readable", {{"notes.txt", notes}}, {"notes"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(pack_path());
        make_pack(PackForm::Zip, c.files);
        clear_map(text_map);
        const std::string log = temp.path + "start.log";
        ASSERT_TRUE(open_log(log, "Quillora"));
        start_logging();
        current_language = "notes";
        const int row = choose_start_language();
        close_log();
        log_on = false;
        std::vector<std::string> tries;
        // Takes the code between "Load language (", 15 characters, and the closing ")".
        for (const std::string& line : log_lines(log))
            if (line.rfind("Load language (", 0) == 0)
                tries.push_back(line.substr(15, line.find(')') - 15));
        EXPECT_EQ(tries, c.tries);
        // When nothing was readable, only the row is checked, since no code or text was set by a
        // load.
        if (c.result < 0) {
            EXPECT_EQ(row, -1);
            continue;
        }
        EXPECT_EQ(current_language, c.tries.back());
        EXPECT_EQ(row, language_index(current_language));
        EXPECT_EQ(language_list[row].code, current_language);
        EXPECT_NE(text("tMenuSTART"), "");
    }
}

// In the child: the start-up with its folders in the temporary folder and no display, so the
// message box cannot wait for a click. The test program's folder holds no language pack.
void start_without_languages(const std::string& data_home) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // The start-up reads and writes its user files under XDG_DATA_HOME, so the preferences here
    // come from the test's own folder.
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    prepare_game();
    // std::exit(0) is reached only if prepare_game returns, which the expected exit code 1 rules
    // out.
    std::exit(0);
}

// The saved preferences ask for hu_HU, but no language pack exists, so the start ends with exit
// code 1 and an English message naming the pack. The preferences file must stay byte for byte the
// same and remain the only file in the user folder.
TEST_F(LanguagesTest, NoReadableLanguageEndsTheStartWithAnEnglishMessage) {
    const std::string user = temp.path + "data/duskwend game studio/Quillora/";
    std::filesystem::create_directories(user);
    // The preferences start with a UTF-8 byte order mark and use CR LF lines.
    const std::string prefs = "\xEF\xBB\xBF\r\n[Settings]\r\nLanguage = hu_HU\r\nMusic = 0\r\n";
    write_file(user + "Quillora.prefs", prefs);
    EXPECT_EXIT(start_without_languages(temp.path + "data"), ::testing::ExitedWithCode(1),
                "Quillora::Error.*No language file could be read from /.*/"
                "QuilloraLanguages\\.pack\\. Please install the game again\\.");
    EXPECT_EQ(read_file(user + "Quillora.prefs"), prefs);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(user),
                            std::filesystem::directory_iterator()),
              1);
}

// Looking up a missing key inserts it with empty text, so the map grows by one.
TEST(TextLookup, MissingKeyReadsEmptyAndIsAdded) {
    clear_map(text_map);
    EXPECT_EQ(text("tMenuNOTHERE"), "");
    EXPECT_EQ(map_size(text_map), 1);
}

} // namespace
