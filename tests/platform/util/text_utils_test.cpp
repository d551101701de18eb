// Text utilities: colour words, case mapping, number conversions, fields, padding, search and
// replace, and the UTF-16 order of texts.
#include "platform/util/text_utils.h"

#include <gtest/gtest.h>

TEST(TextUtils, ColourWords) {
    // Red goes in the low byte: 0x12, 0x34, 0x56 pack to 0x563412, and rgba adds alpha as the top
    // byte.
    EXPECT_EQ(rgb(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(rgba(0x12, 0x34, 0x56, 0x78), 0x78563412u);
    EXPECT_EQ(rgba(255, 255, 255, 255), 0xFFFFFFFFu);
    // A channel outside 0-255 must not spill into its neighbour.
    EXPECT_EQ(rgb(256 + 1, 0, 0), 1u);
}

TEST(TextUtils, CaseMapping) {
    struct Case {
        const char* text;
        const char* upper;
        const char* lower;
    };
    // Mapping is one character to one: ß and ÷ stay unchanged, ÿ rises to U+0178 outside Latin-1,
    // ő maps to Ő, Greek final ς uppercases to Σ, and lower_case leaves already lower text as it
    // is.
    const Case cases[] = {
        {"tMenuStart 1280x720", "TMENUSTART 1280X720", "tmenustart 1280x720"},
        {"\u00e9t\u00e9 \u00df \u00f7 \u00ff", "\u00c9T\u00c9 \u00df \u00f7 \u0178",
         "\u00e9t\u00e9 \u00df \u00f7 \u00ff"},
        {"\u0151r\u00fclt \u0150", "\u0150R\u00dcLT \u0150", "\u0151r\u00fclt \u0151"},
        {"\u03c3\u03bf\u03c6\u03cc\u03c2", "\u03a3\u039f\u03a6\u038c\u03a3",
         "\u03c3\u03bf\u03c6\u03cc\u03c2"},
        {"\u041f\u0440\u0438\u0432\u0435\u0442 \u0451",
         "\u041f\u0420\u0418\u0412\u0415\u0422 \u0401",
         "\u043f\u0440\u0438\u0432\u0435\u0442 \u0451"},
        // Malformed bytes pass through untouched.
        {"a\xFF"
         "b\xC3",
         "A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upper_case(c.text), c.upper) << c.text;
        EXPECT_EQ(lower_case(c.text), c.lower) << c.text;
    }
}

TEST(TextUtils, Equality) {
    // Comparison is exact, so case and a trailing space both make texts differ, while two empty
    // texts are equal.
    EXPECT_EQ(text_equal("Settings", "Settings"), 1);
    EXPECT_EQ(text_equal("Settings", "settings"), 0);
    EXPECT_EQ(text_equal("", ""), 1);
    EXPECT_EQ(text_equal("a", "a "), 0);
}

TEST(TextUtils, NumberText) {
    EXPECT_EQ(number_text(0), "0");
    EXPECT_EQ(number_text(-42), "-42");
    // INT64_MIN has no positive counterpart, yet its digits come out whole.
    EXPECT_EQ(number_text(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(number_text(INT64_MAX), "9223372036854775807");
}

TEST(TextUtils, TextNumber) {
    struct Case {
        const char* text;
        int64_t value;
    };
    // Leading spaces and tabs are skipped; a sign must touch the digits; $ starts hex and %
    // binary; reading stops at the first invalid digit, so "%102" reads binary 10 = 2 and "$1G"
    // reads 1.
    const Case cases[] = {
        {"1280", 1280},
        {"720px", 720},
        {"abc", 0},
        {"", 0},
        {" \t -15", -15},
        {"+7", 7},
        {"- 5", 0},
        {"$FF", 255},
        {"$ff", 255},
        {"-$10", -16},
        {"$1G", 1},
        {"$", 0},
        {"%1011", 11},
        {"%102", 2},
        {"12 34", 12},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        // Overflow wraps modulo 2^64 rather than failing.
        {"18446744073709551617", 1},
        {"$FFFFFFFFFFFFFFFF", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(text_number(c.text), c.value) << '"' << c.text << '"';
}

TEST(TextUtils, TextField) {
    struct Case {
        const char* text;
        int index;
        const char* separator;
        const char* field;
    };
    // Fields count from 1, and index 0, a negative index or one past the last field gives "".
    // Empty fields between or at the ends of separators still count, a multi-character separator
    // splits "a--b-c--d" into a, b-c and d, and an empty separator leaves the whole text as field
    // 1.
    const Case cases[] = {
        {"1280x720", 1, "x", "1280"}, {"1280x720", 2, "x", "720"},
        {"1280x720", 3, "x", ""},     {"1280x720", 0, "x", ""},
        {"1280x720", -1, "x", ""},    {"a--b-c--d", 2, "--", "b-c"},
        {"a--b-c--d", 3, "--", "d"},  {"a,,b", 2, ",", ""},
        {",a", 1, ",", ""},           {"a,", 2, ",", ""},
        {"plain", 1, ",", "plain"},   {"plain", 1, "", "plain"},
        {"plain", 2, "", ""},         {"", 1, "x", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_field(c.text, c.index, c.separator), c.field)
            << c.text << " " << c.index << " " << c.separator;
}

TEST(TextUtils, PadLeftAndRightPart) {
    struct PadCase {
        const char* text;
        int width;
        const char* fill;
        const char* result;
    };
    // Width counts characters, not bytes. Too long a text keeps its leftmost characters, as "123"
    // becomes "12". Only the first fill character is used, an empty fill pads with spaces, and a
    // width of zero or less gives "".
    const PadCase pads[] = {
        {"5", 2, "0", "05"},
        {"123", 2, "0", "12"},
        {"42", 2, "0", "42"},
        {"", 3, "*", "***"},
        {"7", 3, "", "  7"},
        {"7", 0, "0", ""},
        {"7", -2, "0", ""},
        {"\u00e9\u00e9\u00e9", 2, "0", "\u00e9\u00e9"},
        {"\u00e9", 3, "\u00b7x", "\u00b7\u00b7\u00e9"},
    };
    for (const PadCase& c : pads)
        EXPECT_EQ(pad_left(c.text, c.width, c.fill), c.result) << c.text << " " << c.width;

    struct RightCase {
        const char* text;
        int n;
        const char* result;
    };
    // Counting is by characters, so the last 2 of "aéé" are both two-byte é, and n at or below
    // zero gives "".
    const RightCase rights[] = {
        {"Quillora.prefs", 5, "prefs"},       {"abc", 5, "abc"}, {"abc", 0, ""}, {"abc", -1, ""},
        {"a\u00e9\u00e9", 2, "\u00e9\u00e9"}, {"", 2, ""},
    };
    for (const RightCase& c : rights)
        EXPECT_EQ(right_part(c.text, c.n), c.result) << c.text << " " << c.n;
}

TEST(TextUtils, CountAndReplace) {
    struct Case {
        const char* text;
        const char* part;
        const char* replacement;
        int count;
        const char* replaced;
    };
    // Matches are found left to right without overlap, so "aaa" holds one "aa" and becomes "ba".
    // Inserted text is not searched again, so "xyx" becomes "xxyxx", and an empty part matches
    // nothing.
    const Case cases[] = {
        {"a\\b\\c", "\\", "/", 2, "a/b/c"}, {"aaaa", "aa", "b", 2, "bb"},
        {"aaa", "aa", "b", 1, "ba"},        {"abc", "", "x", 0, "abc"},
        {"abc", "d", "x", 0, "abc"},        {"abab", "ab", "", 2, ""},
        {"xyx", "x", "xx", 2, "xxyxx"},     {"", "a", "b", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(count_occurrences(c.text, c.part), c.count) << c.text << " " << c.part;
        EXPECT_EQ(replace_text(c.text, c.part, c.replacement), c.replaced) << c.text;
    }
}

TEST(TextUtils, CompareFollowsUtf16Units) {
    // Order is by UTF-16 units, not by numeric value, so "1024" sorts before "720" because '1' <
    // '7', and lowercase 'b' (0x62) sorts after 'B' (0x42) unless the third argument ignores case.
    EXPECT_LT(compare_texts("1280x1024", "1280x720", false), 0);
    EXPECT_LT(compare_texts("1920x1080", "800x600", false), 0);
    EXPECT_GT(compare_texts("b", "B", false), 0);
    EXPECT_EQ(compare_texts("B", "b", true), 0);
    EXPECT_LT(compare_texts("a", "ab", false), 0);
    // U+FF21 comes before U+1F600 as a code point but after its surrogate pair as UTF-16 units.
    EXPECT_GT(compare_texts("\uff21", "\U0001F600", false), 0);
    EXPECT_EQ(utf16_units("\U0001F600"), std::u16string(u"\xD83D\xDE00"));
    // An invalid byte becomes U+FFFD, and encoding a lone surrogate such as 0xD800 gives U+FFFD as
    // well.
    EXPECT_EQ(utf16_units("a\xFF"), std::u16string(u"a\xFFFD"));
    EXPECT_EQ(utf8_char(0xD800), "\uFFFD");
}
