// The user's language as a Windows primary language number (9 English, 7 German, 14 Hungarian...),
// taken from the locale environment because the text sets of the uninstall data are keyed by it.
#pragma once

#include <string_view>

// number for a name like "de_DE.UTF-8"; 0 when unknown, "C" or "POSIX"
int language_number_for_locale(std::string_view locale);
// number for the first set of LC_ALL, LC_MESSAGES, LANG; 0 when none is set or known
int user_language_number();
