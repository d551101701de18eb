// Languages and text lookup: finding the language files in QuilloraLanguages.pack (a ZIP archive
// or a folder of that name), their catalogue and list order, loading one language into the
// text map, and choosing the start language.
// Lifetime: text_map, language_catalog and language_list live for the whole run; the catalogue
// and list are built once at start-up, the text map only grows and changes texts.
#pragma once

#include <string>
#include <vector>

#include "platform/util/containers.h"

// One language found in the pack: its display name (tLangFileNAME) and its code (file name
// without extension).
struct LanguageEntry {
    std::string name;
    std::string code;
};

// The file name of the language pack in content_dir().
constexpr const char* language_pack_name = "QuilloraLanguages.pack";

// Text key -> text of the loaded languages; keys are compared exactly (letter case counts).
extern Map<std::string> text_map;
// The found languages keyed by name in 512 slots; its iteration order is the list order.
extern Map<LanguageEntry> language_catalog;
// The catalogue's entries in iteration order, numbered from 0.
extern std::vector<LanguageEntry> language_list;

// Empties the catalogue and the list (start-up, and for tests).
void clear_languages();
// Fills language_catalog and language_list from the pack or folder at path; finds nothing for a
// missing, empty or unreadable pack.
void find_languages(const std::string& path);
// Reads the file of code from the pack or folder at path into text_map; a text the file lacks or
// leaves empty takes the British English text of the same pack. True when the file was found and
// read, false otherwise (text_map then keeps its texts).
bool load_language(const std::string& path, const std::string& code);
// How many texts the file read by the last load_language lacked (0 after a failed load).
int language_keys_lacking();
// The position of code in language_list (exact comparison); 0 when no entry has that code.
int language_index(const std::string& code);
// The text of key from text_map; the empty text (and the key is added) when it is missing.
std::string text(const std::string& key);
// The text of key with its "{file}" replaced by path; a text without the placeholder gets the
// path after a blank, and a missing text is the path alone, so the file is always named.
std::string text_naming_file(const std::string& key, const std::string& path);
// The user's locale as a language code from LC_ALL, LC_MESSAGES or LANG ("hu_HU.UTF-8" gives
// "hu_HU", "-" becomes "_"); empty for "C", "POSIX" or no locale.
std::string system_language_code();
// The code of language_list to start in for code: code itself when it is listed, else the first
// listed code of the same language part ("fr_CA" gives "fr_FR"; letter case aside), else en_GB.
std::string listed_language(const std::string& code);
// Finds the languages in content_dir(), logs them, settles current_language (by listed_language)
// and loads it, falling back to en_GB and then to the other listed languages when it cannot be
// read; the settings screen's start position in language_list, or -1 when no language file could be
// read at all.
int choose_start_language();
// Makes code the current language and loads it, with its log line; does nothing when code is
// already current. The caller then rebuilds the texts with build_text_sprites(false).
void change_language(const std::string& code);
