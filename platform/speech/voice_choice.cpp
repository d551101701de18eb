// Game language codes mapped to espeak-ng's language names.
#include "platform/speech/voice_choice.h"

#include <cctype>

// Builds the candidates in order: the code lowered with '_' turned to '-', its part before the
// first '-', then the English names. add drops empty and repeated names, so "en_GB" gives "en-gb",
// "en", "en-us".
std::vector<std::string> voice_languages_for(const char* language) {
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        if (name.empty()) return;
        for (const std::string& known : names)
            if (known == name) return;
        names.push_back(name);
    };
    std::string code;
    bool valid = language != nullptr;
    for (const char* c = language; valid && *c; ++c) {
        const unsigned char u = static_cast<unsigned char>(*c);
        if (std::isalpha(u))
            code += char(std::tolower(u));
        else if (*c == '_' || *c == '-')
            code += '-';
        else
            valid = false;
        // A code over 16 characters, or one with anything but letters, '_' and '-', is dropped
        // whole, leaving only the English names.
        if (code.size() > 16) valid = false;
    }
    if (valid && !code.empty() && code.front() != '-') {
        add(code);
        add(code.substr(0, code.find('-')));
    }
    add("en-gb");
    add("en");
    add("en-us");
    return names;
}

std::vector<std::string> unpack_voice_languages(const char* packed) {
    std::vector<std::string> languages;
    if (!packed) return languages;
    // Each entry: one priority byte, then the name; a zero priority byte or an empty name ends.
    const char* p = packed;
    while (*p) {
        // Steps over the priority byte, which the while test has found non-zero.
        ++p;
        std::string name(p);
        if (name.empty()) break;
        languages.push_back(name);
        // Moves past the name and its terminating zero to the next priority byte.
        p += name.size() + 1;
    }
    return languages;
}
