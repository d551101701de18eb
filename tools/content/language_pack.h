// The language pack: a ZIP archive of the language files, checked for completeness first and
// written with fixed times and in name order, so the same files always give the same archive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One language file to pack.
struct LanguageFile {
    std::string name;           // the member name, for example "en_GB.language"
    std::vector<uint8_t> bytes; // UTF-8 with a byte-order mark, CR LF line ends
};

// The language files of the folder in name order, checked against the key list recipe and
// given CR LF line ends; throws ContentError naming the file and key of a mistake.
std::vector<LanguageFile> read_language_files(const std::string& folder,
                                              const std::string& keys_recipe);
// The ZIP archive holding the files; throws ContentError when libarchive fails.
std::vector<uint8_t> zip_language_files(const std::vector<LanguageFile>& files);
