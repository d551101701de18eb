// Folder listings: a folder's entries matching a wildcard pattern, read at once and sorted by
// name so a listing is the same on every run. Patterns ignore the letter case of A-Z, as the
// game's content names were made on a system that does.
#include "platform/util/files.h"

#include "platform/util/numbered_table.h"
#include "platform/util/text_utils.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

struct FolderEntry {
    std::string name;
    bool is_folder;
};

struct FolderListing {
    std::vector<FolderEntry> entries;
    // Index of the current entry; -1 before the first step.
    int current = -1;
};

NumberedTable<FolderListing>& listings() {
    static NumberedTable<FolderListing> table;
    return table;
}

FolderListing* find_listing(int listing) {
    return listings().find(listing);
}

char16_t fold(char16_t unit) {
    return unit >= 'A' && unit <= 'Z' ? char16_t(unit + 32) : unit;
}

// "*" matches any run of units, "?" exactly one; the last "*" seen is where a mismatch resumes.
bool wildcard_match(const std::u16string& name, const std::u16string& pattern) {
    size_t n = 0, p = 0, star = std::u16string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            star = p++, resume = n;
        } else if (star != std::u16string::npos) {
            p = star + 1, n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    return p == pattern.size();
}

// open_folder_listing past its first checks; may throw std::bad_alloc before the listing is in
// place.
int make_listing(int listing, int number, const std::string& folder, const std::string& pattern) {
    // A folder part inside the pattern belongs to the folder.
    std::string path = folder.empty() ? "." : folder;
    std::string name_pattern = pattern;
    size_t slash = pattern.rfind('/');
    if (slash != std::string::npos) {
        if (path.back() != '/') path += '/';
        path += pattern.substr(0, slash);
        name_pattern = pattern.substr(slash + 1);
    }
    // Closed also when memory runs out on the way.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
    if (!dir) return 0;
    FolderListing result;
    std::u16string units = utf16_units(name_pattern);
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!name_pattern.empty() && !wildcard_match(utf16_units(name), units)) continue;
        bool is_folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            std::string full = path + (path.back() == '/' ? "" : "/") + name;
            is_folder = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        result.entries.push_back({name, is_folder});
    }
    dir.reset();
    std::sort(result.entries.begin(), result.entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return listings().put(listing, number, std::make_unique<FolderListing>(std::move(result)));
}

} // namespace

int open_folder_listing(int listing, const std::string& folder, const std::string& pattern) {
    int number = listings().pick(listing);
    if (number < 0) return 0;
    close_folder_listing(number);
    try {
        return make_listing(listing, number, folder, pattern);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int next_folder_entry(int listing) {
    FolderListing* found = find_listing(listing);
    if (found == nullptr || found->current + 1 >= int(found->entries.size())) return 0;
    ++found->current;
    return 1;
}

std::string folder_entry_name(int listing) {
    FolderListing* found = find_listing(listing);
    if (found == nullptr || found->current < 0) return "";
    return found->entries[found->current].name;
}

int folder_entry_is_folder(int listing) {
    FolderListing* found = find_listing(listing);
    if (found == nullptr || found->current < 0) return 0;
    return found->entries[found->current].is_folder ? 1 : 0;
}

void close_folder_listing(int listing) {
    listings().erase(listing);
}
