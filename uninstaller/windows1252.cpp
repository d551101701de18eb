// Windows-1252 is Latin-1 except for 0x80-0x9F, which hold typographic marks and a few letters.
#include "uninstaller/windows1252.hpp"

#include <cstdint>
#include <cstdio>

namespace {

// Code points of 0x80-0x9F; 0 marks the five bytes the code page leaves undefined.
const uint16_t high_block[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Three bytes at most are written, which covers every code point a Latin-1 byte or the table
// gives, all of them below 0x10000. For example, 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed.
size_t decode_utf8(std::string_view text, size_t i, uint32_t& cp) {
    unsigned char c = text[i];
    // The length comes from the lead byte's high bits: 110xxxxx gives 2, 1110xxxx gives 3 and
    // 11110xxx gives 4. A stray continuation byte and bytes 0xF8-0xFF give 0.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = text[i + k];
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    static const uint32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    // This refuses overlong forms such as C0 80 for U+0000, which lies below the two-byte minimum
    // of 0x80, as well as values past U+10FFFF and surrogates.
    if (cp < smallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

} // namespace

std::string windows1252_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c >= 0x80 && c < 0xA0) {
            uint16_t cp = high_block[c - 0x80];
            // Each of the five undefined bytes becomes U+FFFD; every other byte maps through the
            // table, or to the same code point as in Latin-1.
            append_utf8(out, cp ? cp : 0xFFFD);
        } else {
            append_utf8(out, c);
        }
    }
    return out;
}

bool utf8_to_windows1252(std::string_view text, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = 0;
        size_t len = decode_utf8(text, i, cp);
        if (len == 0) {
            // The reported position counts from 1.
            error = "invalid UTF-8 at byte " + std::to_string(i + 1);
            return false;
        }
        int byte = -1;
        // ASCII and U+00A0-U+00FF map to the same byte. U+0080-U+009F never map to themselves,
        // because the table holds no such value, so only the table's characters reach bytes
        // 0x80-0x9F.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) byte = static_cast<int>(cp);
        for (int k = 0; k < 32 && byte < 0; ++k) {
            if (high_block[k] != 0 && high_block[k] == cp) byte = 0x80 + k;
        }
        if (byte < 0) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
            error = "character " + std::string(text.substr(i, len)) + " (" + name +
                    ") has no Windows-1252 form";
            return false;
        }
        out += static_cast<char>(byte);
        i += len;
    }
    return true;
}
