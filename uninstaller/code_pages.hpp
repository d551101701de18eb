// The Windows code pages the texts of the uninstall data are written in: each text set in the
// code page of its language, the other texts in Windows-1252. glibc's iconv converts them.
#pragma once

#include <string>
#include <string_view>

// Windows-1252: the code page of the texts outside the text sets and of unlisted languages.
constexpr int western_code_page = 1252;

// the code page of a primary language number: 1250, 1251, 1253, 1254, 1257, else 1252
int code_page_for_language(int language);
// the text as UTF-8; a byte the code page leaves undefined becomes U+FFFD
std::string code_page_to_utf8(std::string_view text, int code_page);
// true and out set; false with error naming the first character that does not fit or the bad byte
bool utf8_to_code_page(std::string_view text, int code_page, std::string& out, std::string& error);
