// Code-page conversion, the language number of a locale, and the description file of the
// stamping tool that turns UTF-8 texts into the Windows code page of each language.
#include "tests/uninstaller/test_files.hpp"
#include "tools/stamp/stamp_description.hpp"
#include "uninstaller/code_pages.hpp"
#include "uninstaller/language_number.hpp"
#include "uninstaller/uninstall_data.hpp"
#include "uninstaller/message_text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Every byte value from 1 to 255 is taken from Windows-1252 to UTF-8 and, where the byte has a
// character, back again; byte 0 is left out of the loop. Bytes without a character must turn into
// the UTF-8 form of the replacement character U+FFFD, and the reverse check is skipped for them.
TEST(CodePages, EveryDefinedByteSurvivesTheRoundTrip) {
    // The five bytes this test expects code_page_to_utf8 to treat as having no character in code
    // page 1252.
    const int undefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};
    for (int byte = 1; byte < 256; ++byte) {
        std::string original(1, static_cast<char>(byte));
        std::string utf8 = code_page_to_utf8(original, 1252);
        std::string back, error;
        bool is_undefined =
            std::find(std::begin(undefined), std::end(undefined), byte) != std::end(undefined);
        if (is_undefined) {
            EXPECT_EQ(utf8, "\xEF\xBF\xBD") << byte;
            continue;
        }
        // The ASSERT ends the whole test at the first byte that cannot be converted back, printing
        // the byte value and the converter's error text.
        ASSERT_TRUE(utf8_to_code_page(utf8, 1252, back, error)) << byte << ": " << error;
        EXPECT_EQ(back, original) << byte;
    }
    // The literal is split after \xDF because a hex escape takes every hex digit that follows it,
    // so \xDFen would be read as one escape; the x after \x93 is no hex digit and needs no split.
    EXPECT_EQ(code_page_to_utf8("Schlie\xDF"
                                "en \x80 \x93x\x94",
                                1252),
              "Schließen € “x”");
    // An undefined byte in the middle does not lose what follows it.
    EXPECT_EQ(code_page_to_utf8("a\x81z", 1252), "a\xEF\xBF\xBDz");
}

// Each row pairs a language number with the code page code_page_for_language must return, and a
// sample both in that code page and in UTF-8. The sample is converted both ways, so bytes to UTF-8
// to bytes must give the same bytes. Language 0 is expected to map to 1252, like English and
// German.
TEST(CodePages, EachLanguageHasItsWindowsCodePage) {
    struct Case {
        int language;
        int code_page;
        std::string bytes; // in that code page
        std::string utf8;
    };
    // Literals are split wherever the next letter is a hex digit, as with \xF5 followed by d or
    // \x9A followed by est, so each escape keeps exactly its two digits.
    const Case cases[] = {
        {14, 1250,
         "ebb\xF5l befejez\xF5"
         "d\xF6tt \xFB",
         "ebből befejeződött ű"}, // Hungarian
        {21, 1250,
         "\xB3\xF3"
         "d\x9F",
         "łódź"}, // Polish
        {5, 1250,
         "\x9A"
         "est",
         "šest"},                         // Czech
        {24, 1250, "\xAA", "Ş"},          // Romanian
        {25, 1251, "\xC4\xE0", "Да"},     // Russian
        {34, 1251, "\xB2", "І"},          // Ukrainian
        {2, 1251, "\xE4\xE0", "да"},      // Bulgarian
        {8, 1253, "\xCD\xE1\xE9", "Ναι"}, // Greek
        {31, 1254, "\xFD\xF0", "ığ"},     // Turkish
        {39, 1257, "\xE0", "ą"},          // Lithuanian
        {9, 1252, "\xF5", "õ"},           // English
        {7, 1252, "\xDF", "ß"},           // German
        {0, 1252, "\x80", "€"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the language number to every failure inside this iteration, telling
        // rows apart when several fail.
        SCOPED_TRACE(c.language);
        EXPECT_EQ(code_page_for_language(c.language), c.code_page);
        EXPECT_EQ(code_page_to_utf8(c.bytes, c.code_page), c.utf8);
        std::string back, error;
        // The ASSERT stops the test at the first row whose UTF-8 text cannot be written in its
        // code page.
        ASSERT_TRUE(utf8_to_code_page(c.utf8, c.code_page, back, error)) << error;
        EXPECT_EQ(back, c.bytes);
    }
}

// utf8_to_code_page must return false and put into error a text naming either the code point that
// 1252 has no place for or the position of malformed UTF-8. Positions count from 1: "broken " is
// seven bytes, so the cut-off \xC3 is byte 8. Code points from two-, three- and four-byte
// sequences are all named, and overlong and surrogate encodings count as invalid.
TEST(CodePages, CharactersOutsideTheCodePageAreNamed) {
    struct Case {
        std::string text;
        std::string error_part;
    };
    const Case cases[] = {
        {"befejez\xC5\x91"
         "d\xC3\xB6tt",
         "U+0151) has no Windows-1252 form"}, // ő
        {"\xE2\x98\x83", "U+2603"},
        {"\xF0\x9F\x98\x80", "U+1F600"},
        {"broken \xC3", "invalid UTF-8 at byte 8"},
        {"overlong \xC0\xAF", "invalid UTF-8"},
        {"surrogate \xED\xA0\x80", "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        std::string out, error;
        EXPECT_FALSE(utf8_to_code_page(c.text, 1252, out, error)) << c.text;
        // Only the given part has to occur somewhere in the error text.
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

// box_message_text turns a backslash followed by n or N into a line break and leaves every other
// backslash, a backslash at the very end, and real line breaks unchanged. In the path C:\games\new
// the backslash before g stays, while the one before new becomes a break.
TEST(MessageText, BackslashNBreaksTheLine) {
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"Stop?\\nReally?", "Stop?\nReally?"},
        {"a\\Nb", "a\nb"},
        {"C:\\games\\new", "C:\\games\new"},
        {"end\\", "end\\"},
        {"\\n\\n", "\n\n"},
        {"real\nbreak", "real\nbreak"},
        {"no breaks", "no breaks"},
    };
    for (const Case& c : cases) EXPECT_EQ(box_message_text(c.message), c.shown) << c.message;
}

// language_number_for_locale uses only the language letters, ignoring territory, code set and @
// modifier, and matches them without regard to case, so DE_de gives 7. The expected numbers are
// Windows primary language numbers, such as 9 for English and 12 for French. C, POSIX, C.UTF-8,
// the empty name, an unknown code and a single letter all give 0.
TEST(LanguageNumber, LocaleNamesMapToWindowsPrimaryLanguages) {
    struct Case {
        const char* locale;
        int number;
    };
    const Case cases[] = {
        {"en_US.UTF-8", 9}, {"de_DE.UTF-8@euro", 7},
        {"fr_CA", 12},      {"es", 10},
        {"it_IT", 16},      {"nl_BE.UTF-8", 19},
        {"pl_PL", 21},      {"hu_HU.UTF-8", 14},
        {"pt_BR", 22},      {"sv_SE", 29},
        {"nb_NO", 20},      {"ja_JP.eucJP", 17},
        {"zh_TW", 4},       {"DE_de", 7},
        {"C", 0},           {"POSIX", 0},
        {"C.UTF-8", 0},     {"", 0},
        {"xx_YY", 0},       {"e", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(language_number_for_locale(c.locale), c.number) << c.locale;
}

// user_language_number looks at LC_ALL, LC_MESSAGES and LANG in that order and takes the first
// that is set and not empty. In the second row LC_ALL is empty, so LC_MESSAGES=hu_HU decides and
// gives 14; with none of the three set the result is 0.
TEST(LanguageNumber, FirstSetVariableDecides) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        int number;
    };
    const Case cases[] = {
        {"de_DE", "hu_HU", "en_US", 7},
        {"", "hu_HU", "en_US", 14},
        {nullptr, nullptr, "fr_FR.UTF-8", 12},
        {nullptr, nullptr, nullptr, 0},
    };
    // Each row sets or removes all three variables, so nothing from the row before carries over;
    // the changed environment stays in the process after the test ends.
    for (const Case& c : cases) {
        const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
        const char* values[] = {c.all, c.messages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        EXPECT_EQ(user_language_number(), c.number);
    }
}

// Reads the description shipped under QUILLORA_SOURCE_DIR and checks that its texts are already
// stored in each set's code page: German text 4 holds ß as the single byte 0xDF, and the Hungarian
// texts use Windows-1250 bytes. The sets must come in the order English 9, German 7, Hungarian 14.
TEST(StampDescription, TheInstallersDescriptionReads) {
    const char* source = std::getenv("QUILLORA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    StampDescription d;
    std::string error;
    ASSERT_TRUE(
        read_description(std::string(source) + "/tools/stamp/quillora.description", d, error))
        << error;
    ASSERT_EQ(d.text_sets.size(), 3u);
    EXPECT_EQ(d.text_sets[0].language, 9);
    EXPECT_EQ(d.text_sets[1].language, 7);
    EXPECT_EQ(d.text_sets[2].language, 14);
    // Split after \xDF because e is a hex digit and would join the escape; the Hungarian literal
    // below is split after \xF5 for the d in the same way.
    EXPECT_EQ(d.text_sets[1].texts[4], "Schlie\xDF"
                                       "en");
    // Hungarian in Windows-1250: ő is 0xF5 and ű 0xFB there.
    EXPECT_NE(d.text_sets[2].texts[8].find("ebb\xF5l"), std::string::npos);
    EXPECT_EQ(d.text_sets[2].texts[14], "Az elt\xE1vol\xEDt\xE1s befejez\xF5"
                                        "d\xF6tt");
    for (const TextSetDescription& set : d.text_sets) {
        // Every set must fill texts 1 to 22 except 18; texts 0, 18 and 23 are not checked here.
        for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22}) {
            EXPECT_FALSE(set.texts[n].empty()) << set.name << " text " << n;
        }
    }
    EXPECT_EQ(d.product_name, "Quillora");
    EXPECT_EQ(d.registry_key, "HKEY_CURRENT_USER\\Software\\duskwend game studio\\Quillora");
    EXPECT_FALSE(d.file_list_mode);
    EXPECT_EQ(d.heading_colour, 0x673A2Bu); // #2B3A67 with red in the lowest byte
}

// parse_description gets the temporary folder as the place relative picture paths are read from,
// so picture = strip-top pictures/side.bmp loads that file's bytes into d.picture and sets
// placement 3. The second line ends in CR LF and is still read. The UTF-8 product name is stored
// as the single byte 0xE9, removal = files sets file_list_mode, and the texts yes and
// stop-question land at numbers 21 and 17, the latter with backslash and n kept as two characters.
TEST(StampDescription, EveryFieldOfTheFormat) {
    TempFolder temp;
    write_file(temp / "pictures/side.bmp", "BMpicture");
    const std::string text = "# comment\n"
                             "window-size = 640 480\r\n"
                             "product = Caf\xC3\xA9\n"
                             "detail = Gold\n"
                             "colours = on\n"
                             "background-colour = #102030\n"
                             "line-colour = #ffeedd\n"
                             "picture = strip-top pictures/side.bmp\n"
                             "line = none\n"
                             "menu-group = studio\n"
                             "removal = files\n"
                             "second-list-folder = /opt/s\n"
                             "registry-key = HKEY_USERS\\x\n"
                             "desktop = d1\n"
                             "menu = m1\nmenu = m2\n"
                             "file = f1\nfile = sub/f2\n"
                             "second-file = s1\n"
                             "[texts 16 Italiano]\n"
                             "yes = S\xC3\xAC\n"
                             "stop-question = Fermare?\\nDavvero?\n";
    StampDescription d;
    std::string error;
    ASSERT_TRUE(parse_description(text, temp.path.string(), d, error)) << error;
    EXPECT_EQ(d.window_width, 640);
    EXPECT_EQ(d.window_height, 480);
    EXPECT_EQ(d.product_name, "Caf\xE9");
    EXPECT_EQ(d.product_detail, "Gold");
    EXPECT_TRUE(d.colours_on);
    // Colours are stored with red in the lowest byte: #102030 has red 0x10, green 0x20 and blue
    // 0x30, and reads as 0x302010.
    EXPECT_EQ(d.background_colour, 0x302010u);
    EXPECT_EQ(d.line_colour, 0xDDEEFFu);
    EXPECT_EQ(d.picture_placement, 3);
    EXPECT_EQ(d.picture, "BMpicture");
    EXPECT_TRUE(d.no_line);
    EXPECT_EQ(d.menu_group, "studio");
    EXPECT_TRUE(d.file_list_mode);
    EXPECT_TRUE(d.second_list);
    EXPECT_EQ(d.second_list_folder, "/opt/s");
    EXPECT_EQ(d.registry_key, "HKEY_USERS\\x");
    EXPECT_EQ(d.desktop_names, std::vector<std::string>{"d1"});
    EXPECT_EQ(d.menu_names, (std::vector<std::string>{"m1", "m2"}));
    EXPECT_EQ(d.file_names, (std::vector<std::string>{"f1", "sub/f2"}));
    EXPECT_EQ(d.second_names, std::vector<std::string>{"s1"});
    ASSERT_EQ(d.text_sets.size(), 1u);
    EXPECT_EQ(d.text_sets[0].language, 16);
    EXPECT_EQ(d.text_sets[0].name, "Italiano");
    EXPECT_EQ(d.text_sets[0].texts[21], "S\xEC");
    EXPECT_EQ(d.text_sets[0].texts[17], "Fermare?\\nDavvero?");
}

// Each faulty description must fail with an error naming the line of the mistake. Texts of a set
// are checked against the code page of its language, so ñ fails in the Hungarian set (1250) and é
// in the Russian one (1251). Most cases end with a valid [texts 9 E] section, so the only mistake
// is the one on the line named; the last case shows that a description without any text set is
// refused.
TEST(StampDescription, MistakesAreReportedWithTheirLine) {
    std::string many_names;
    for (int i = 0; i < 128; ++i) many_names += "desktop = n" + std::to_string(i) + "\n";
    struct Case {
        std::string text;
        std::string error_part;
    };
    const Case cases[] = {
        {"product = \xC5\x90rs\xC3\xA9g\n[texts 9 E]\n", "line 1: character \xC5\x90 (U+0150)"},
        {"[texts 14 Magyar]\nfinal-heading = Espa\xC3\xB1ol\n",
         "line 2: character \xC3\xB1 (U+00F1) has no Windows-1250 form"},
        {"[texts 25 Русский]\nyes = Caf\xC3\xA9\n", "line 2: character \xC3\xA9 (U+00E9)"},
        {many_names + "[texts 9 E]\n", "line 128: more than 127 desktop"},
        {"colour = on\n[texts 9 E]\n", "line 1: unknown setting \"colour\""},
        {"background-colour = red\n[texts 9 E]\n",
         "line 1: background-colour must be written #RRGGBB"},
        {"window-size = 640\n[texts 9 E]\n", "line 1: window-size"},
        {"picture = tiled\n[texts 9 E]\n", "line 1: picture must be"},
        {"picture = tiled missing.png\n[texts 9 E]\n", "line 1: cannot read the picture"},
        {"removal = everything\n[texts 9 E]\n", "line 1: removal must be"},
        {"[texts nine E]\n", "line 1: the language number"},
        {"[text 9 E]\n", "line 1: a section is written"},
        {"[texts 9 E]\nwelcome = Hi\n", "line 2: unknown text \"welcome\""},
        {"product Quillora\n[texts 9 E]\n", "line 1: expected key = value"},
        {"product = Quillora\n", "no text set"},
    };
    // The temporary folder is the base for picture paths; missing.png does not exist in it, which
    // makes the picture read fail.
    TempFolder temp;
    for (const Case& c : cases) {
        StampDescription d;
        std::string error;
        EXPECT_FALSE(parse_description(c.text, temp.path.string(), d, error)) << c.text;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    }
}

// A description with one default text set must first make a block, so each later refusal comes
// from the single change its case makes. The cases probe the limits: at most 127 desktop or menu
// names, no line break in a file name, no zero byte in a text, a picture placement only together
// with a picture, and a placement no higher than 3.
TEST(StampDescription, WriterRefusesWhatTheBlockCannotCarry) {
    StampDescription d;
    d.text_sets.resize(1);
    std::string block, error;
    ASSERT_TRUE(make_uninstall_block(d, block, error)) << error;
    struct Case {
        const char* name;
        void (*spoil)(StampDescription&);
    };
    const Case cases[] = {
        {"128 desktop names", [](StampDescription& s) { s.desktop_names.assign(128, "a"); }},
        {"128 menu names", [](StampDescription& s) { s.menu_names.assign(128, "a"); }},
        {"line break in a name",
         [](StampDescription& s) {
             // file_list_mode is set as well, since only in that mode does the block carry file
             // names.
             s.file_names = {"a\nb"};
             s.file_list_mode = true;
         }},
        {"zero byte in a text",
         [](StampDescription& s) { s.text_sets[0].texts[3] = std::string("a\0b", 3); }},
        {"picture placement without picture", [](StampDescription& s) { s.picture_placement = 1; }},
        {"picture placement out of range",
         [](StampDescription& s) {
             // A one-byte picture is given, so the only fault left is the placement value 4.
             s.picture_placement = 4;
             s.picture.assign(1, 'x');
         }},
    };
    for (const Case& c : cases) {
        // Each case spoils its own copy, so the changes do not pile up.
        StampDescription spoiled = d;
        c.spoil(spoiled);
        EXPECT_FALSE(make_uninstall_block(spoiled, block, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Runs packwright-stamp from QUILLORA_TOOLS_DIR through the shell with program, description and
// output, saving standard error to err. A stamped output must begin with the program bytes and end
// in the letters UCDAT. Failed runs, for a character outside the code page, a missing description
// or a missing program, must return non-zero and leave the output exactly as the last good run
// wrote it.
TEST(StampTool, StampsReplacesAndRefusesWithoutTouchingTheOutput) {
    const char* tools = std::getenv("QUILLORA_TOOLS_DIR");
    ASSERT_NE(tools, nullptr);
    const std::string stamp = std::string(tools) + "/packwright-stamp";
    TempFolder temp;
    write_file(temp / "bare", "program bytes");
    write_file(temp / "one.txt", "product = One\n[texts 9 E]\nyes = Y\n");
    write_file(temp / "two.txt", "product = Two\n[texts 9 E]\n");
    write_file(temp / "bad.txt", "product = \xE2\x98\x83\n[texts 9 E]\n");
    auto run = [&](const std::string& description, const std::string& input) {
        // Every path is wrapped in single quotes, so the shell takes each as one word.
        std::string command = "'" + stamp + "' '" + input + "' '" + description + "' '" +
                              (temp / "out") + "' 2>'" + (temp / "err") + "'";
        return std::system(command.c_str());
    };
    ASSERT_EQ(run(temp / "one.txt", temp / "bare"), 0);
    std::string first = read_file(temp / "out");
    // rfind from position 0 can only match at the start, so a result of 0 means the output begins
    // with the program bytes.
    EXPECT_EQ(first.rfind("program bytes", 0), 0u);
    EXPECT_EQ(first.substr(first.size() - 5), "UCDAT");
    // Stamping a stamped program replaces its data instead of stacking a second block.
    ASSERT_EQ(run(temp / "two.txt", temp / "out"), 0);
    std::string second = read_file(temp / "out");
    EXPECT_EQ(second.find("One"), std::string::npos);
    EXPECT_NE(second.find("Two"), std::string::npos);
    EXPECT_EQ(second.rfind("program bytes", 0), 0u);
    EXPECT_NE(run(temp / "bad.txt", temp / "bare"), 0);
    // The tool reports the description's file name and line number, separated by colons.
    EXPECT_NE(read_file(temp / "err").find("bad.txt:1: character"), std::string::npos);
    EXPECT_EQ(read_file(temp / "out"), second);
    EXPECT_NE(run(temp / "absent.txt", temp / "bare"), 0);
    EXPECT_NE(run(temp / "one.txt", temp / "absent"), 0);
    EXPECT_EQ(read_file(temp / "out"), second);
}

// Stamps both the shipped description and one holding Russian, Greek and Polish sets, then reads
// each back through read_uninstall_data asking for each case's language. The expected texts are
// UTF-8, so each one passes through its language's code page both ways.
TEST(StampTool, TextSetsRoundTripInTheCodePagesOfTheirLanguages) {
    const char* tools = std::getenv("QUILLORA_TOOLS_DIR");
    const char* source = std::getenv("QUILLORA_SOURCE_DIR");
    ASSERT_NE(tools, nullptr);
    ASSERT_NE(source, nullptr);
    TempFolder temp;
    write_file(temp / "bare", "program bytes");
    write_file(temp / "more.txt", "product = M\n"
                                  "[texts 25 Русский]\nyes = Да\n"
                                  "[texts 8 Ελληνικά]\nyes = Ναι\n"
                                  "[texts 21 Polski]\nyes = Łódź\n");
    for (const std::string& description :
         {std::string(source) + "/tools/stamp/quillora.description", temp / "more.txt"}) {
        std::string command;
        // The command begins with a space and quotes each of tool, program, description and
        // output.
        for (const std::string& part :
             {std::string(tools) + "/packwright-stamp", temp / "bare", description, temp / "out"})
            command += " '" + part + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << description;
        struct Case {
            int language;
            int text;
            std::string expected;
        };
        const Case cases[] = {
            {14, 8, "A termék ebből a mappából lesz eltávolítva:"},
            {14, 14, "Az eltávolítás befejeződött"},
            {7, 4, "Schließen"},
            {25, 21, "Да"},
            {8, 21, "Ναι"},
            {21, 21, "Łódź"},
        };
        for (const Case& c : cases) {
            UninstallData data;
            // With fallback 0, a language absent from the description leads to a set of another
            // language, which the next line detects.
            ASSERT_EQ(read_uninstall_data(temp / "out", c.language, 0, data), DataResult::Ok);
            if (data.text_language != c.language) continue; // not in this description
            EXPECT_EQ(data.texts[c.text], c.expected) << c.language;
        }
    }
}

} // namespace
