// The card names of the data pack: the member's line rules, names given by language keys
// following the current language, and the numbered fallback of a pack without names.

#include "game/content/card_names.h"

#include <gtest/gtest.h>

#include <string>

#include "game/content/languages.h"

namespace {

// Builds count lines named name1 to nameN, each followed by end, so lines(3) gives
// "card1\ncard2\ncard3\n" and lines(24, "\r\n") gives 24 CR LF lines.
std::string lines(int count, const std::string& end = "\n", const std::string& name = "card") {
    std::string text;
    for (int i = 1; i <= count; ++i) text += name + std::to_string(i) + end;
    return text;
}

// The cases sit just on and past each limit the reader is expected to keep: exactly 24 lines,
// names of at most 64 bytes, no empty line and no control character. Either line end is accepted,
// and the last line may lack its end.
TEST(CardNames, TheMemberIsTwentyFourSoundLines) {
    struct Case {
        const char* name;
        std::string text;
        bool good;
    };
    const Case cases[] = {
        {"LF lines", lines(24), true},
        {"CR LF lines", lines(24, "\r\n"), true},
        {"no end after the last line", lines(24).substr(0, lines(24).size() - 1), true},
        {"23 lines", lines(23), false},
        {"25 lines", lines(25), false},
        {"an empty line", lines(12) + "\n" + lines(11), false},
        {"a name of 65 bytes", lines(23) + std::string(65, 'a') + "\n", false},
        {"a name of 64 bytes", lines(23) + std::string(64, 'a') + "\n", true},
        {"a control character", lines(23) + "bad\tname\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is read on its own, so a verdict never rests on names left by an earlier case.
        EXPECT_EQ(read_card_names(c.text), c.good);
    }
}

TEST(CardNames, KeyedNamesFollowTheLanguageAndMissingNamesSayTheNumber) {
    clear_map(text_map);
    map_element(text_map, "tSpeechCARD") = "card {number}";
    map_element(text_map, "tCardsNAME01") = "sun";
    // A line starting with "=" names a key in text_map instead of a card name; the two keyed lines
    // plus 22 plain names make the 24 lines needed.
    ASSERT_TRUE(read_card_names("=tCardsNAME01\n=tCardsNAME99\n" + lines(22, "\n", "grandma")));
    EXPECT_EQ(card_name(0), "sun");
    EXPECT_EQ(card_name(1), "card 2") << "a key without text says the number";
    EXPECT_EQ(card_name(2), "grandma1");
    // The name follows the new text at once, so the key is looked up at each card_name call, not
    // when the names were read.
    map_element(text_map, "tCardsNAME01") = "Sonne";
    EXPECT_EQ(card_name(0), "Sonne");
    // The refused read leaves no names, so index 6 reads as the "card {number}" text with number
    // 7, one more than the index.
    ASSERT_FALSE(read_card_names(lines(3)));
    EXPECT_EQ(card_name(6), "card 7");
}

} // namespace
