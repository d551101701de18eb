// Checking and zipping the language files.
#include "tools/content/language_pack.h"

#include "tools/content/recipe.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

namespace {

// A fixed modification time for every member (2026-01-01 00:00 UTC): the archive must not
// change with the time of the build.
constexpr time_t member_time = 1767225600;

// Used for group names and for the GROUP word of the key recipe, so a group written "[Language
// File]" matches one written "[LANGUAGE FILE]".
std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Strips only spaces and tabs at both ends; CR and LF never get here because check_language splits
// lines on them first. A line of only blanks gives "".
std::string trim(const std::string& text) {
    size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t')) ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t')) --b;
    return text.substr(a, b - a);
}

// Checks only the shape of each sequence: a lead byte 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx
// followed by 0, 1, 2 or 3 bytes of the form 10xxxxxx. Any other lead byte, such as a stray
// continuation byte, fails.
bool valid_utf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = text[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text fails here. For example, a two-byte lead at
        // the last index i gives i + 1 equal to the size, so its continuation byte would lie past
        // the end.
        if (extra < 0 || (extra > 0 && i + size_t(extra) >= text.size())) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        i += extra + 1;
    }
    return true;
}

// Checks one file the way the game reads it: groups, key lines, texts to the end of the line.
std::vector<uint8_t> check_language(const std::string& name, const std::vector<uint8_t>& bytes,
                                    const std::vector<RecipeLine>& keys) {
    const std::string where = "language file " + name;
    if (bytes.size() < 3 || bytes[0] != 0xEF || bytes[1] != 0xBB || bytes[2] != 0xBF)
        throw ContentError(where + " does not start with the UTF-8 byte-order mark");
    // The mark is dropped for parsing and written back once, at the start of out.
    const std::string text(bytes.begin() + 3, bytes.end());
    if (!valid_utf8(text)) throw ContentError(where + " is not valid UTF-8");
    std::map<std::string, std::string> texts;    // key -> text
    std::map<std::string, std::string> group_of; // key -> group, lower case
    std::string group;
    bool in_group = false;
    // out is the file as it will be packed: the same lines in the same order, each ended with CR
    // LF.
    std::string out = "\xEF\xBB\xBF";
    size_t start = 0;
    int number = 0;
    // The <= lets a last line with no line end still be read. LF, CR LF and a lone CR all end a
    // line, and for CR LF the LF is skipped so it does not count as a second, empty line.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        ++number;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
        // For example, "a\n" (size 2) first reads "a" and start becomes 2. The next pass reads ""
        // with start 3 > 2 and stops, so out is "a\r\n" and not "a\r\n\r\n". An empty text gives
        // only the mark.
        if (start > text.size() && line.empty()) break;
        out += line + "\r\n";
        const std::string body = trim(line);
        // Blank lines and lines starting with ; are kept in out but not parsed.
        if (body.empty() || body[0] == ';') continue;
        if (body[0] == '[') {
            const size_t close = body.find(']');
            if (close == std::string::npos)
                throw ContentError(where + ":" + std::to_string(number) +
                                   ": the group name has no closing ]");
            // Text after the closing ] is ignored. Group names are compared in lower case, while
            // keys keep their case.
            group = lower(body.substr(1, close - 1));
            in_group = true;
            continue;
        }
        // Only the first = splits the line, so a text may itself contain =.
        const size_t eq = body.find('=');
        if (eq == std::string::npos)
            throw ContentError(where + ":" + std::to_string(number) + ": a line without \"=\"");
        if (!in_group)
            throw ContentError(where + ":" + std::to_string(number) +
                               ": a text before the first group is never read");
        const std::string key = trim(body.substr(0, eq));
        // texts is keyed by key alone, so the same key fails here even when its two copies sit in
        // different groups.
        if (texts.count(key))
            throw ContentError(where + ":" + std::to_string(number) + ": the key " + key +
                               " appears twice");
        texts[key] = trim(body.substr(eq + 1));
        group_of[key] = group;
    }
    // Two checks follow: every listed key must be present and non-empty, and every present key
    // must be listed. known gathers the listed names for the second check.
    std::set<std::string> known;
    for (const RecipeLine& key : keys) {
        const std::string& k = key.words[1];
        known.insert(k);
        const auto found = texts.find(k);
        if (found == texts.end()) throw ContentError(where + " lacks the key " + k);
        if (found->second.empty()) throw ContentError(where + " has an empty text for " + k);
        // Only keys whose recipe GROUP is "language file" (in any case) are tied to a group; other
        // keys may sit in any group.
        if (key.words.size() > 2 && lower(key.words[2]) == "language file" &&
            group_of[k] != "language file")
            throw ContentError(where + ": " + k + " must be in the [LANGUAGE FILE] group");
    }
    for (const auto& [k, v] : texts)
        if (!known.count(k))
            throw ContentError(where + " has the unknown key " + k + " (a typing mistake?)");
    return std::vector<uint8_t>(out.begin(), out.end());
}

} // namespace

std::vector<LanguageFile> read_language_files(const std::string& folder,
                                              const std::string& keys_recipe) {
    // Every key line is checked before the folder is read, so a bad recipe is reported even when
    // there are no language files.
    std::vector<RecipeLine> keys = read_recipe(keys_recipe);
    for (const RecipeLine& key : keys)
        if (key.words.size() < 3 || key.words.size() > 4 || key.words[0] != "key" ||
            (key.words.size() == 4 && key.words[3] != "spoken"))
            throw recipe_error(key, "expected: key NAME GROUP [spoken]");
    std::vector<std::string> names;
    std::error_code error;
    // Takes only regular files named *.language directly in the folder, and keeps only their file
    // names.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == ".language")
            names.push_back(entry.path().filename().string());
    if (error)
        throw ContentError(folder + ": the language folder cannot be read (" + error.message() +
                           ")");
    if (names.empty()) throw ContentError(folder + ": no language files (*.language)");
    // Sorting fixes the order of the files, and so of the archive members, whatever order the
    // directory is listed in.
    std::sort(names.begin(), names.end());
    std::vector<LanguageFile> files;
    for (const std::string& name : names)
        files.push_back({name, check_language(name, read_file_bytes(folder + "/" + name), keys)});
    return files;
}

std::vector<uint8_t> zip_language_files(const std::vector<LanguageFile>& files) {
    // libarchive turns the member time into the ZIP's local-time fields; pin the zone so the
    // archive is the same whatever the build machine's zone.
    setenv("TZ", "UTC", 1);
    // tzset makes the C library read TZ again now, before any member time is converted.
    tzset();
    // The memory writer fills this fixed buffer and does not enlarge it, so the estimate must hold
    // the whole archive: 4096 bytes, plus for each member its bytes, its name twice and 256 bytes.
    // For example, one 10000-byte "en_GB.language" gives 4096 + 10000 + 28 + 256 = 14380 bytes.
    size_t capacity = 4096;
    for (const LanguageFile& f : files) capacity += f.bytes.size() + f.name.size() * 2 + 256;
    std::vector<uint8_t> buffer(capacity);
    size_t used = 0;
    archive* zip = archive_write_new();
    if (!zip) throw ContentError("the ZIP writer could not be started");
    // fail reads the error text while zip is still alive and only then frees it, so each error
    // path frees zip exactly once. It returns the error for the caller to throw.
    auto fail = [&](const std::string& what) {
        const std::string message =
            what + ": " + (archive_error_string(zip) ? archive_error_string(zip) : "unknown error");
        archive_write_free(zip);
        return ContentError(message);
    };
    if (archive_write_set_format_zip(zip) != ARCHIVE_OK)
        throw fail("the ZIP format is not available");
    if (archive_write_set_options(zip, "zip:compression=deflate") != ARCHIVE_OK)
        throw fail("ZIP deflate is not available");
    if (archive_write_open_memory(zip, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
        throw fail("the ZIP archive could not be opened");
    for (const LanguageFile& f : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, f.name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, la_int64_t(f.bytes.size()));
        archive_entry_set_mtime(entry, member_time, 0);
        archive_entry_set_uid(entry, 0);
        archive_entry_set_gid(entry, 0);
        // The data is written only after its header succeeds, and a write shorter than the file
        // counts as a failure.
        const bool ok =
            archive_write_header(zip, entry) == ARCHIVE_OK &&
            archive_write_data(zip, f.bytes.data(), f.bytes.size()) == la_ssize_t(f.bytes.size());
        // The entry is freed before the possible throw.
        archive_entry_free(entry);
        if (!ok) throw fail(f.name + " could not be added to the language pack");
    }
    if (archive_write_close(zip) != ARCHIVE_OK)
        throw fail("the language pack could not be finished");
    archive_write_free(zip);
    // Shrinks the buffer from the estimate to the bytes actually written.
    buffer.resize(used);
    return buffer;
}
