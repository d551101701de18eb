// The card names member: names made from picture file names, and the check that the game can
// read every line of a member.
#include "tools/pack/card_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::vector<uint8_t> bytes_of(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// 24 lines of the given name, the line at `at` (1-based) replaced by `line`, joined by `end`.
std::string member(const std::string& line = "sun", int at = 0, const std::string& end = "\n") {
    std::string text;
    for (int n = 1; n <= 24; ++n) text += (n == at ? line : "card") + end;
    return text;
}

TEST(CardNames, NamesComeFromPictureFileNames) {
    struct Case {
        std::string file, name;
    };
    const Case cases[] = {
        {"grandma.jpg", "grandma"},
        {"/home/ann/Pictures/Grandma at the sea.JPEG", "Grandma at the sea"},
        {"holiday.2019.png", "holiday.2019"},
        {"Łódź–żółw.png", "Łódź–żółw"},
        {"noextension", "noextension"},
        {".hidden", ".hidden"},
        {"=tCardsNAME01.png", "tCardsNAME01"}, // never read as a language key
        {"==.png", "?=.png"},                  // nothing left: the whole file name, made safe
        {"tab\there.png", "tab?here"},
        {"\xEF\xBB\xBFgrandma.jpg", "grandma"}, // a leading U+FEFF is no byte-order mark
        {"\xEF\xBB\xBF.png", "???.png"},
        {"broken\xFF\xFEutf8.png", "broken??utf8"},
        {std::string(70, 'a').append(".png"), std::string(64, 'a')},
        // Cut on a character boundary: 63 bytes and a two-byte letter would be 65.
        {std::string(63, 'a').append("é.png"), std::string(63, 'a')},
    };
    for (const Case& c : cases) {
        const std::string name = card_name_from_file(c.file);
        EXPECT_EQ(name, c.name) << c.file;
        // Whatever the file name, the member made of it is valid.
        EXPECT_EQ(check_card_names(card_names_text(std::vector<std::string>(24, name))), Lines{})
            << c.file;
    }
}

TEST(CardNames, StockMemberIsValid) {
    EXPECT_EQ(check_card_names(stock_card_names()), Lines{});
}

TEST(CardNames, CheckAcceptsWhatTheGameReads) {
    const std::string texts[] = {
        member(),
        member("sun", 1, "\r\n"),
        member().substr(0, member().size() - 1), // no line end after the last line
        member("=tCardsNAME24", 3),
        member("=tCardsNAME01", 24),
        member(std::string(64, 'x'), 5),
        member("a pair of \xE2\x80\x9Cquotes\xE2\x80\x9D", 6),
    };
    for (const std::string& text : texts)
        EXPECT_EQ(check_card_names(bytes_of(text)), Lines{}) << text;
}

TEST(CardNames, CheckNamesTheLineOfEachProblem) {
    struct Case {
        std::string text;
        Lines problems;
    };
    const Case cases[] = {
        {"", {"has 0 lines, not 24 (one name per card)"}},
        {member() + "extra\n", {"has 25 lines, not 24 (one name per card)"}},
        {member().substr(member().find('\n') + 1), {"has 23 lines, not 24 (one name per card)"}},
        {member("", 7), {"line 7: the name is empty"}},
        {member("=tCardsNAME25", 2),
         {"line 2: \"=tCardsNAME25\" is not a card name key (=tCardsNAME01 to =tCardsNAME24)"}},
        {member("=tCardsNAME00", 2),
         {"line 2: \"=tCardsNAME00\" is not a card name key (=tCardsNAME01 to =tCardsNAME24)"}},
        {member("=tMenuQUIT", 9),
         {"line 9: \"=tMenuQUIT\" is not a card name key (=tCardsNAME01 to =tCardsNAME24)"}},
        {member(std::string(65, 'x'), 4), {"line 4: the name is 65 bytes, more than 64"}},
        {member("bad\xC3", 11), {"line 11: the name is not valid UTF-8"}},
        {member("over\xC0\xAFlong", 11), {"line 11: the name is not valid UTF-8"}},
        {member("tab\there", 12), {"line 12: the name holds a control character"}},
        {member("old\rmac", 12), {"line 12: the name holds a control character"}},
        {member("c1\xC2\x85", 12), {"line 12: the name holds a control character"}},
        {"\xEF\xBB\xBF" + member(),
         {"starts with a byte-order mark, which the game would read as part of the first name"}},
    };
    for (const Case& c : cases) EXPECT_EQ(check_card_names(bytes_of(c.text)), c.problems) << c.text;
}

} // namespace
