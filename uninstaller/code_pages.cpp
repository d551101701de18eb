// Conversion through iconv, one character at a time only where a byte or character does not fit,
// so that the error can say which one it was.
#include "uninstaller/code_pages.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace {

struct LanguageCodePage {
    int language;
    int code_page;
};

// Primary language numbers whose texts Windows keeps in a code page other than 1252.
const LanguageCodePage language_code_pages[] = {
    {14, 1250}, // Hungarian
    {21, 1250}, // Polish
    {5, 1250},  // Czech
    {27, 1250}, // Slovak
    {36, 1250}, // Slovenian
    {26, 1250}, // Croatian (Serbian and Bosnian share the number)
    {24, 1250}, // Romanian
    {25, 1251}, // Russian
    {34, 1251}, // Ukrainian
    {2, 1251},  // Bulgarian
    {35, 1251}, // Belarusian
    {47, 1251}, // Macedonian
    {8, 1253},  // Greek
    {31, 1254}, // Turkish
    {37, 1257}, // Estonian
    {38, 1257}, // Latvian
    {39, 1257}, // Lithuanian
};

std::string iconv_name(int code_page) {
    return "CP" + std::to_string(code_page);
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed.
size_t decode_utf8(std::string_view text, size_t i, uint32_t& cp) {
    unsigned char c = text[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = text[i + k];
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Converts what fits; stops at the first input it cannot convert and returns its position,
// or text.size() when everything was converted.
long long convert(iconv_t cd, std::string_view text, std::string& out) {
    size_t done = 0;
    char buffer[256];
    while (done < text.size()) {
        char* in = const_cast<char*>(text.data() + done);
        size_t in_left = text.size() - done;
        char* to = buffer;
        size_t to_left = sizeof buffer;
        size_t result = iconv(cd, &in, &in_left, &to, &to_left);
        out.append(buffer, static_cast<size_t>(to - buffer));
        done = text.size() - in_left;
        if (result == static_cast<size_t>(-1) && errno != E2BIG)
            return static_cast<long long>(done);
    }
    return static_cast<long long>(done);
}

} // namespace

int code_page_for_language(int language) {
    for (const LanguageCodePage& entry : language_code_pages) {
        if (entry.language == language) return entry.code_page;
    }
    return western_code_page;
}

std::string code_page_to_utf8(std::string_view text, int code_page) {
    std::string out;
    iconv_t cd = iconv_open("UTF-8", iconv_name(code_page).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    out.reserve(text.size());
    size_t start = 0;
    while (start < text.size()) {
        start += static_cast<size_t>(convert(cd, text.substr(start), out));
        if (start < text.size()) {
            out += "\xEF\xBF\xBD";
            ++start;
        }
    }
    iconv_close(cd);
    return out;
}

bool utf8_to_code_page(std::string_view text, int code_page, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t len = decode_utf8(text, i, cp);
        if (len == 0) {
            error = "invalid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        i += len;
    }
    iconv_t cd = iconv_open(iconv_name(code_page).c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        error = "no conversion to Windows-" + std::to_string(code_page);
        return false;
    }
    long long stop = convert(cd, text, out);
    iconv_close(cd);
    if (stop == static_cast<long long>(text.size())) return true;
    size_t at = static_cast<size_t>(stop);
    uint32_t cp = 0;
    size_t len = decode_utf8(text, at, cp);
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
    error = "character " + std::string(text.substr(at, len)) + " (" + name + ") has no Windows-" +
            std::to_string(code_page) + " form";
    return false;
}
