// Where this user's desktop, program menu and key store live: the XDG folders standing in for
// the shell folders "Desktop" and "Programs" and for the per-user registry.
#pragma once

#include <string>

// $HOME without trailing "/"; "" when unset or not absolute
std::string home_folder();
// the absolute folder the XDG variable names, else $HOME/default; "" when neither is usable
std::string xdg_base_folder(const char* variable, const char* default_under_home);
// the folder user-dirs.dirs gives for a key such as "XDG_DESKTOP_DIR", else $HOME/default_name,
// without trailing "/"; "" when neither is usable
std::string user_dirs_folder(const char* key, const char* default_name);
// XDG_DESKTOP_DIR from user-dirs.dirs, else $HOME/Desktop, ending in "/"; "" when unusable
std::string desktop_folder();
// $XDG_DATA_HOME/applications/ (default ~/.local/share/applications/); "" when unusable
std::string programs_folder();
// $XDG_DATA_HOME/packwright/registry/; "" when unusable
std::string key_store_folder();
