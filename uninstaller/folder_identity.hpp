// What a folder is on disk, beyond its name: the mount it lies on, whether it is another name of a
// protected folder, whether a given file lies inside it.
#pragma once

#include "uninstaller/user_folders.hpp"

#include <string>
#include <vector>

// the id of the mount the open file lies on; 0 when the system cannot tell
unsigned long long mount_id_of(int fd);
// "" when the existing folder at the resolved plain path is on the same mount as the folders
//   above it in its install place and is no other name of a protected folder or of an entry
//   directly in one; else why not. A path that is not there passes.
std::string identity_refusal(const std::string& real, const std::vector<UserHome>& homes);
// true when the file at program (its device and inode) lies inside the folder at plain
bool holds_file(const std::string& plain, const std::string& program);
