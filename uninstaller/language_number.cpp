// Maps ISO 639 language codes of POSIX locale names to Windows primary language numbers.
#include "uninstaller/language_number.hpp"

#include <cstdlib>
#include <string>

namespace {

// Several codes share one number: he and iw give 13, no, nb and nn give 20, and hr, sr and bs give
// 26.
struct LanguageCode {
    const char* code;
    int number;
};

// Searched from the start, comparing with lower-case codes of two or three letters. No code
// appears twice.
const LanguageCode language_codes[] = {
    {"ar", 1},    {"bg", 2},    {"ca", 3},   {"zh", 4},   {"cs", 5},    {"da", 6},    {"de", 7},
    {"el", 8},    {"en", 9},    {"es", 10},  {"fi", 11},  {"fr", 12},   {"he", 13},   {"iw", 13},
    {"hu", 14},   {"is", 15},   {"it", 16},  {"ja", 17},  {"ko", 18},   {"nl", 19},   {"no", 20},
    {"nb", 20},   {"nn", 20},   {"pl", 21},  {"pt", 22},  {"rm", 23},   {"ro", 24},   {"ru", 25},
    {"hr", 26},   {"sr", 26},   {"bs", 26},  {"sk", 27},  {"sq", 28},   {"sv", 29},   {"th", 30},
    {"tr", 31},   {"ur", 32},   {"id", 33},  {"uk", 34},  {"be", 35},   {"sl", 36},   {"et", 37},
    {"lv", 38},   {"lt", 39},   {"tg", 40},  {"fa", 41},  {"vi", 42},   {"hy", 43},   {"az", 44},
    {"eu", 45},   {"hsb", 46},  {"dsb", 46}, {"mk", 47},  {"st", 48},   {"ts", 49},   {"tn", 50},
    {"ve", 51},   {"xh", 52},   {"zu", 53},  {"af", 54},  {"ka", 55},   {"fo", 56},   {"hi", 57},
    {"mt", 58},   {"se", 59},   {"ga", 60},  {"ms", 62},  {"kk", 63},   {"ky", 64},   {"sw", 65},
    {"tk", 66},   {"uz", 67},   {"tt", 68},  {"bn", 69},  {"pa", 70},   {"gu", 71},   {"or", 72},
    {"ta", 73},   {"te", 74},   {"kn", 75},  {"ml", 76},  {"as", 77},   {"mr", 78},   {"sa", 79},
    {"mn", 80},   {"bo", 81},   {"cy", 82},  {"km", 83},  {"lo", 84},   {"my", 85},   {"gl", 86},
    {"kok", 87},  {"sd", 89},   {"syr", 90}, {"si", 91},  {"chr", 92},  {"iu", 93},   {"am", 94},
    {"tzm", 95},  {"ks", 96},   {"ne", 97},  {"fy", 98},  {"ps", 99},   {"fil", 100}, {"tl", 100},
    {"dv", 101},  {"ff", 103},  {"ha", 104}, {"yo", 106}, {"quz", 107}, {"nso", 108}, {"ba", 109},
    {"lb", 110},  {"kl", 111},  {"ig", 112}, {"ti", 115}, {"haw", 117}, {"so", 119},  {"ii", 120},
    {"arn", 122}, {"moh", 124}, {"br", 126}, {"ug", 128}, {"mi", 129},  {"oc", 130},  {"co", 131},
    {"gsw", 132}, {"sah", 133}, {"rw", 135}, {"wo", 136}, {"prs", 140}, {"gd", 145},  {"ku", 146},
};

} // namespace

int language_number_for_locale(std::string_view locale) {
    // "de_DE.UTF-8@euro": the language is everything before the territory, code set or modifier.
    size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    // Only ASCII capitals are lowered, so "EN_US" matches "en" (9). "C" becomes "c" and "POSIX"
    // becomes "posix", and neither is in the table.
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const LanguageCode& entry : language_codes) {
        if (code == entry.code) return entry.number;
    }
    return 0;
}

int user_language_number() {
    // The first of these that is set and not empty decides, as it does for message catalogues.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // An empty value is skipped, but a set value ends the search even when it is unknown. So
        // LC_ALL=C gives 0 although LANG may name a known language.
        if (value && *value) return language_number_for_locale(value);
    }
    return 0;
}
