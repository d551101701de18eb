// Deleting files, folder trees and keys of the key store without ever leaving the place they
// belong to: symbolic links are removed as links and never followed, a tree walk does not cross
// into another file system, and names that climb out with ".." or start at "/" are refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

bool name_is_safe(
    std::string_view name); // true for a non-empty relative name without a ".." component
void split_folder(
    const std::string& folder, std::string& anchor,
    std::string& last); // "/a/b/Q/" gives "/a/b/" and "Q/"; "/a/b/Q" gives "/a/b/" and "Q"
std::string folder_removal_refusal(
    const std::string& folder); // "" when the folder may be removed whole, else why not (empty,
                                // relative, ".", "..", "/", home or above, a base folder)
bool delete_file_beneath(
    const std::string& anchor, const std::string& relative,
    bool forced); // true when anchor/relative was unlinked; the walk below anchor follows no link;
                  // forced makes a read-only folder writable first
bool remove_tree_beneath(
    const std::string& anchor, const std::string& relative, bool forced,
    const std::function<void()>&
        between); // true when anchor/relative and all below it are gone; a link there is removed as
                  // a link; between runs before each entry
bool delete_key(const std::string& key,
                const std::string& store_folder); // true when the key "ROOT\path" was removed with
                                                  // its values; false (nothing touched) for an
                                                  // unknown root, a bad path or a key with sub-keys
