// Deleting files, folder trees and keys of the key store without ever leaving the place they
// belong to: symbolic links are removed as links and never followed, a tree walk does not cross
// into another file system or mount, and names that climb out with ".." or start at "/" are
// refused.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A path the removal meant to delete and left in place, with the errno that kept it there, or
// (error 0) the reason it was not touched.
struct LeftInPlace {
    std::string path;
    int error = 0;
    std::string reason;
};
using LeftList = std::vector<LeftInPlace>;

// how many files, links and folders the deletions below have removed since the program started
size_t removed_entries();
// true for a non-empty relative name without a ".." component
bool name_is_safe(std::string_view name);
// "/a/b/Q/" gives "/a/b/" and "Q/"; "/a/b/Q" gives "/a/b/" and "Q"
void split_folder(const std::string& folder, std::string& anchor, std::string& last);
// Each of the deletions below adds what it found and could not delete to left (when given); a path
// that is not there, or that lies behind a link, is not added.
// true when anchor/relative was unlinked without following a link below anchor; false otherwise
bool delete_file_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         LeftList* left = nullptr);
//   forced: a folder without write permission for its owner is given it, then the unlink retried.
// as delete_file_beneath, below the open folder folder_fd, whose path folder_path names it in
//   what is noted
bool delete_file_in(int folder_fd, const std::string& folder_path, const std::string& relative,
                    bool forced, LeftList* left = nullptr);
// the folder relative below the open folder (the folder itself for ""), opened without following
//   any link; -1 otherwise
int open_folder_at(int folder_fd, const std::string& relative);
// the regular file name in the open folder, opened without following a link, its identity in st;
//   -1 (errno set, ELOOP for a link) when it is not there or not a regular file
int open_entry(int folder_fd, const std::string& name, struct stat& st);
// reads up to limit bytes of that file into text; false when it cannot be opened or read
bool read_entry(int folder_fd, const std::string& name, size_t limit, std::string& text,
                struct stat& st);
// unlinks name in the open folder when it still is the file st describes; false otherwise
bool unlink_same(int folder_fd, const std::string& name, const struct stat& st);
// true when the folder anchor/relative and all below it are gone; false otherwise (a link there is
//   left in place and noted). Every entry that stays is noted, folders included.
bool remove_tree_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         const std::function<bool()>& between, LeftList* left = nullptr);
//   between (may be empty) runs before each entry, so a caller can hold the walk there; when it
//   returns false the walk deletes nothing more and notes what remains (ECANCELED for files).
//   Before each entry the walk checks that every folder on its path is still the same entry
//   (device and inode) under the one above; a folder moved away is left alone and noted once,
//   with where it lies now.
// true when anchor/relative was an empty folder and is gone; false otherwise, a folder still
//   holding other entries is not added to left
bool remove_empty_folder_beneath(const std::string& anchor, const std::string& relative,
                                 LeftList* left = nullptr);
// false when key is not "ROOT\\part\\part..." with a known root and plain parts; else its root and
// parts
bool key_folder_parts(const std::string& key, std::string& root, std::vector<std::string>& parts);
// the folder of key "ROOT\\path" in the key store; "" when the key is not well-formed
std::string key_folder(const std::string& key, const std::string& store_folder);
// true when key "ROOT\path" went with its values; false, nothing touched, when bad or with sub-keys
bool delete_key(const std::string& key, const std::string& store_folder, LeftList* left = nullptr);
