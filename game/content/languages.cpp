// Languages: the language pack is a ZIP archive or a folder of the same name beside the program;
// each language file uses the preferences syntax and is read with the preferences service. ZIP
// members are read into memory and parsed from there, so nothing is written to the disk.
#include "game/content/languages.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "game/config/diagnostic_log.h"
#include "game/program_state.h"
#include "platform/pack/pack.h"
#include "platform/util/files.h"
#include "platform/util/preferences.h"
#include "platform/util/system_info.h"
#include "platform/util/text_utils.h"

Map<std::string> text_map;
Map<LanguageEntry> language_catalog;
std::vector<LanguageEntry> language_list;

namespace {

const std::string language_extension = ".language";
const std::string fallback_language = "en_GB";
// Where a text names a file.
const std::string file_placeholder = "{file}";

// Language files are a few kilobytes; a member that unpacks to more is not one.
constexpr int64_t max_language_file_size = int64_t(16) << 20;

// The code of a language file: its name without the extension of its last component.
std::string code_of(const std::string& name) {
    std::string last = file_name_part(name, 0);
    size_t dot = last.rfind('.');
    if (dot == std::string::npos) return name;
    return name.substr(0, name.size() - (last.size() - dot));
}

// Reads tLangFileNAME of the open language file, closes it and enters (name, code) into the
// catalogue; a file without the description group or the key is entered under the empty name.
void catalogue_open_file(const std::string& code) {
    select_preference_group("LANGUAGE FILE");
    std::string name = read_preference_text("tLangFileNAME", "");
    close_preferences();
    // A name found again replaces the earlier entry in its place.
    map_element(language_catalog, name) = LanguageEntry{name, code};
}

// Opens the ZIP member as a language file held in memory; false when it is missing, damaged,
// empty or too large.
bool open_zip_member(int pack, const std::string& member) {
    std::string bytes;
    return unpack_to_bytes(pack, member, bytes, max_language_file_size) > 0 &&
           open_preferences_bytes(bytes);
}

void find_in_folder(const std::string& folder) {
    int listing = open_folder_listing(-1, folder, "*" + language_extension);
    if (!listing) return;
    while (next_folder_entry(listing)) {
        if (folder_entry_is_folder(listing)) continue;
        std::string entry = folder_entry_name(listing);
        if (open_preferences(folder + "/" + entry)) catalogue_open_file(code_of(entry));
    }
    close_folder_listing(listing);
}

void find_in_zip(const std::string& path) {
    int pack = open_pack(-1, path, pack_zip);
    if (!pack) return;
    std::vector<std::string> members;
    if (examine_pack(pack)) {
        while (next_pack_entry(pack))
            if (pack_entry_is_folder(pack) == 0) members.push_back(pack_entry_name(pack));
    }
    // Every member counts as a language file, whatever its name ends in.
    for (const std::string& member : members)
        if (open_zip_member(pack, member)) catalogue_open_file(code_of(member));
    close_pack(pack);
}

// The texts of one language file by key; a later line with the same key wins.
using LanguageTexts = std::map<std::string, std::string>;

// The number of texts the language loaded last lacked, and where its file lies.
int keys_lacking = 0;
std::string lacking_file;

// Reads every key line of every group of the open language file, closing it; key lines before
// the first group are not texts.
LanguageTexts read_open_texts() {
    LanguageTexts texts;
    examine_preference_groups();
    while (next_preference_group()) {
        examine_preference_keys();
        while (next_preference_key()) texts[preference_key_name()] = preference_key_value();
    }
    close_preferences();
    return texts;
}

// Reads the texts of code's file from the pack or folder at path; false when the file cannot
// be found or read.
bool read_language_file(const std::string& path, const std::string& code, LanguageTexts& texts) {
    int64_t size = file_size(path);
    bool opened = false;
    if (size == -2) {
        opened = open_preferences(path + "/" + code + language_extension) != 0;
    } else if (size > 0) {
        int pack = open_pack(-1, path, pack_zip);
        if (!pack) return false;
        opened = open_zip_member(pack, code + language_extension);
        close_pack(pack);
    }
    if (opened) texts = read_open_texts();
    return opened;
}

// The description keys of a language file are not texts the player sees.
bool is_description_key(const std::string& key) {
    return key.rfind("tLangFile", 0) == 0;
}

// Where code's file lies, for the log: the file of the folder form, or the pack and its member.
std::string language_file_name(const std::string& path, const std::string& code) {
    if (file_size(path) == -2) return path + "/" + code + language_extension;
    return path + " (" + code + language_extension + ")";
}

// The language part of a code: "fr" of "fr_CA", in lower case.
std::string language_part(const std::string& code) {
    std::string part = code.substr(0, code.find('_'));
    for (char& c : part)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return part;
}

std::string ok_or_failed(bool ok) {
    return ok ? "OK" : "FAILED";
}

// load_language with its "Load language (" log line and, when the file lacked texts, a line
// naming the file and how many it lacked.
bool load_language_logged(const std::string& path, const std::string& code) {
    bool loaded = load_language(path, code);
    log_line(log_value("Load language (" + code + "):", ok_or_failed(loaded)));
    if (loaded && keys_lacking > 0)
        log_line(log_value("Texts missing:", std::to_string(keys_lacking) + " in " + lacking_file +
                                                 ", shown in British English"));
    return loaded;
}

} // namespace

void clear_languages() {
    clear_map(language_catalog);
    language_list.clear();
}

void find_languages(const std::string& path) {
    clear_languages();
    int64_t size = file_size(path);
    if (size == -2) {
        find_in_folder(path);
    } else if (size > 0) {
        find_in_zip(path);
    }
    reset_map(language_catalog);
    while (LanguageEntry* entry = next_map_element(language_catalog))
        language_list.push_back(*entry);
}

bool load_language(const std::string& path, const std::string& code) {
    keys_lacking = 0;
    lacking_file.clear();
    LanguageTexts texts;
    if (!read_language_file(path, code, texts)) return false;
    // A text the file lacks, or leaves empty, would be a blank that cannot be clicked: it takes
    // the British English text, so a damaged or unfinished file never locks the player in.
    LanguageTexts fallback;
    if (code != fallback_language) read_language_file(path, fallback_language, fallback);
    for (const auto& [key, english] : fallback) {
        if (is_description_key(key)) continue;
        auto own = texts.find(key);
        if (own != texts.end() && !own->second.empty()) continue;
        map_element(text_map, key) = english;
        if (!english.empty()) keys_lacking++;
    }
    for (const auto& [key, value] : texts) {
        const bool replaced = !value.empty() || !fallback.count(key) || is_description_key(key);
        if (replaced) map_element(text_map, key) = value;
    }
    if (keys_lacking > 0) lacking_file = language_file_name(path, code);
    return true;
}

int language_keys_lacking() {
    return keys_lacking;
}

int language_index(const std::string& code) {
    for (size_t i = 0; i < language_list.size(); i++)
        if (language_list[i].code == code) return static_cast<int>(i);
    return 0;
}

std::string text(const std::string& key) {
    return map_element(text_map, key);
}

std::string text_naming_file(const std::string& key, const std::string& path) {
    const std::string message = text(key);
    if (message.find(file_placeholder) == std::string::npos)
        return message.empty() ? path : message + " " + path;
    return replace_text(message, file_placeholder, path);
}

std::string system_language_code() {
    // Systems too old to name the user's locale start in British English.
    if (os_version() < 66) return fallback_language;
    const char* locale = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty variable counts as unset, as it does for the C library.
        if (value != nullptr && value[0] != '\0') {
            locale = value;
            break;
        }
    }
    if (locale == nullptr) return "";
    std::string code = locale;
    code = code.substr(0, code.find_first_of(".@"));
    if (code == "C" || code == "POSIX") return "";
    for (char& c : code)
        if (c == '-') c = '_';
    return code;
}

std::string listed_language(const std::string& code) {
    for (const LanguageEntry& entry : language_list)
        if (entry.code == code) return code;
    // A desktop set to a country without its own file still reads its own language.
    const std::string part = language_part(code);
    if (!part.empty())
        for (const LanguageEntry& entry : language_list)
            if (language_part(entry.code) == part) return entry.code;
    return fallback_language;
}

int choose_start_language() {
    std::string pack = content_dir() + language_pack_name;
    find_languages(pack);

    log_line("[AVAILABLE LANGUAGES]");
    for (const LanguageEntry& entry : language_list) log_line(log_value("Language:", entry.name));
    log_line("");
    log_line("[STARTING GAME]");

    current_language = listed_language(current_language);

    // When the chosen file cannot be read, British English and then every other listed
    // language are tried in list order, each with its own log line; only when none can be read
    // is the start refused.
    std::vector<std::string> candidates = {current_language};
    auto add_candidate = [&](const std::string& code) {
        if (std::find(candidates.begin(), candidates.end(), code) == candidates.end())
            candidates.push_back(code);
    };
    for (const LanguageEntry& entry : language_list)
        if (entry.code == fallback_language) add_candidate(fallback_language);
    for (const LanguageEntry& entry : language_list) add_candidate(entry.code);
    for (const std::string& code : candidates) {
        if (load_language_logged(pack, code)) {
            current_language = code;
            return language_index(current_language);
        }
    }
    return -1;
}

void change_language(const std::string& code) {
    if (code == current_language) return;
    current_language = code;
    load_language_logged(content_dir() + language_pack_name, code);
}
