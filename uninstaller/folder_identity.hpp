// What a folder is on disk, beyond its name: the mount it lies on, whether it is another name of a
// protected folder, whether a given file lies inside it.
#pragma once

#include "uninstaller/user_folders.hpp"

#include <sys/stat.h>

#include <string>
#include <vector>

// true when both describe the same file (device and inode)
bool same_file(const struct stat& a, const struct stat& b);
// the id of the mount the open file lies on; 0 when the system cannot tell
unsigned long long mount_id_of(int fd);
// "" when the existing folder at the resolved plain path is on the same mount as the folders
//   above it in its install place and is no other name of a protected folder or of an entry
//   directly in one; else why not. A path that is not there is judged by the nearest existing
//   folder above it: the folder would be made on that folder's mount.
std::string identity_refusal(const std::string& real, const std::vector<UserHome>& homes);
// true when the folder at plain (not a link) is the program's own folder and holds the program
//   (its device and inode) directly under its name
bool holds_directly(const std::string& plain, const std::string& program);
// true when the folder at plain (not a link) holds a regular file (not a link) of that name
bool holds_regular_file(const std::string& plain, const std::string& name);
