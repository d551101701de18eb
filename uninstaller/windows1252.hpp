// Conversion between the Windows-1252 texts of the uninstall data and the UTF-8 of this system.
#pragma once

#include <string>
#include <string_view>

// the text as UTF-8; bytes 1252 leaves undefined become U+FFFD
std::string windows1252_to_utf8(std::string_view text);
// true and out set; false with error naming the first character that does not fit or the bad byte
bool utf8_to_windows1252(std::string_view text, std::string& out, std::string& error);
