// Where this user's homes, desktop, program menu and key store live: the XDG folders standing in
// for the shell folders "Desktop" and "Programs" and for the per-user registry.
#pragma once

#include <string>
#include <vector>

// One home folder of the user and whether folders in it may be installation folders.
struct UserHome {
    std::string folder; // absolute, without ".", ".." or trailing "/"
    bool grants_places;
};

// the path without the "/" at its end ("/" stays "/")
std::string without_trailing_slashes(std::string path);
// $HOME without trailing "/"; "" when unset or not absolute
std::string home_folder();
// the home the account database gives for the effective user; "" when there is none
std::string account_home();
// replaces the account-database lookup (nullptr restores getpwuid); for tests only
void set_account_home_lookup(std::string (*lookup)());
// the account's home and $HOME (with ".." resolved, and as the system resolves it), each once;
//   $HOME grants places only when it is the user's own folder outside the system's trees
std::vector<UserHome> user_homes();
// the absolute path with ".", "..", doubled and trailing "/" resolved by spelling; "" when relative
std::string normalised_path(const std::string& path);
// the absolute folder the XDG variable names, else $HOME/default; "" when neither is usable
std::string xdg_base_folder(const char* variable, const char* default_under_home);
// the folder one line of user-dirs.dirs gives for key, read as the XDG tools read it ("$HOME" is
//   home); "" when the line is not about key or its value is not usable
std::string user_dirs_line_value(const std::string& line, const std::string& key,
                                 const std::string& home);
// the last usable value of key in the user-dirs.dirs file at path; "" when there is none
std::string user_dirs_file_value(const std::string& path, const std::string& key,
                                 const std::string& home);
// the folder user-dirs.dirs gives for a key such as "XDG_DESKTOP_DIR", else $HOME/default_name,
// without trailing "/"; "" when neither is usable
std::string user_dirs_folder(const char* key, const char* default_name);
// XDG_DESKTOP_DIR from user-dirs.dirs, else $HOME/Desktop, ending in "/"; "" when unusable
std::string desktop_folder();
// $XDG_DATA_HOME/applications/ (default ~/.local/share/applications/); "" when unusable
std::string programs_folder();
// $XDG_DATA_HOME/packwright/registry/; "" when unusable
std::string key_store_folder();
// Where else the installation's desktop, program-menu and key-store folders may lie, looked in
// as well when HOME or XDG_DATA_HOME differ from the installation's: the default places under
// $HOME and under the account database's home (for the desktop, the account's only); the homes
// that are unknown are left out.
std::vector<std::string> other_desktop_folders();
std::vector<std::string> other_programs_folders();
std::vector<std::string> other_key_stores();
