// Deleting files, folder trees and keys of the key store without ever leaving the place they
// belong to: symbolic links are removed as links and never followed, a tree walk does not cross
// into another file system, and names that climb out with ".." or start at "/" are refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// true for a non-empty relative name without a ".." component
bool name_is_safe(std::string_view name);
// "/a/b/Q/" gives "/a/b/" and "Q/"; "/a/b/Q" gives "/a/b/" and "Q"
void split_folder(const std::string& folder, std::string& anchor, std::string& last);
// "" when the folder may go whole; else why not ("/", relative, "..", home or above, base folder)
std::string folder_removal_refusal(const std::string& folder);
// true when anchor/relative was unlinked without following a link below anchor; false otherwise
bool delete_file_beneath(const std::string& anchor, const std::string& relative, bool forced);
//   forced: a folder without write permission for its owner is given it, then the unlink retried.
// true when anchor/relative (a link: only the link) and all below it are gone; false otherwise
bool remove_tree_beneath(const std::string& anchor, const std::string& relative, bool forced,
                         const std::function<void()>& between);
//   between (may be empty) runs before each entry, so a caller can hold the walk there.
// true when anchor/relative was an empty folder and is gone; false (nothing touched) otherwise
bool remove_empty_folder_beneath(const std::string& anchor, const std::string& relative);
// true when key "ROOT\path" went with its values; false, nothing touched, when bad or with sub-keys
bool delete_key(const std::string& key, const std::string& store_folder);
