// Which folders the removal may work in. Nothing is allowed unless it lies in a place programs
// are installed in (/opt/NAME, /usr/local/games/NAME, /usr/local/share/NAME, and in the user's
// own home the folders that are not hidden, not a user folder such as Documents or above one, plus
// ~/.local/share/NAME) and in none of the protected places (the system's trees, homes and what is
// above them, hidden folders of homes, other users' homes, the XDG base and user folders, shared
// data folders such as applications, keyrings or the key store). The home is taken from the
// account database as well as from $HOME. A folder is checked by its spelling, as the system
// resolves it, and by its identity on disk, so no second name through a link or a mount reaches
// a protected place.
#pragma once

#include "uninstaller/user_folders.hpp"

#include <string>
#include <vector>

// "" when the absolute plain path (no ".", "..", doubled or trailing "/") lies in an install
//   place and in no protected place; else why not, as a sentence part ("it is a system folder")
std::string place_refusal(const std::string& plain, const std::vector<UserHome>& homes);
// "" when the folder may be worked in (files deleted in it); else why not. A folder that is not
//   there yet is judged by its spelling and by what its existing part resolves to.
std::string folder_removal_refusal(const std::string& folder);
// "" when the folder is provably this installation's: it may be worked in, is there, and holds
//   the running program (by device and inode) and a regular Uninstall.cfg directly; else why not
std::string installation_refusal(const std::string& folder, const std::string& program);
// "" when an installer may install into the folder: it may be worked in and is not there yet (so
//   the installer makes it), or holds an earlier installation recorded for this very folder
std::string new_installation_refusal(const std::string& folder);
// the absolute path without "." parts, doubled or trailing "/"; "" when relative or with ".."
std::string plain_folder(const std::string& folder);
