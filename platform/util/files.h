// Files, folders and the program's own facts. Text files and folder listings are numbered
// objects: the caller picks a number (0 or more) or passes -1 for a new one; operations on an
// empty number do nothing and return 0. Paths use "/" on Linux; the path-part helpers also
// split at "\".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Bytes of the file; -1 when there is no such file, -2 for a folder (trailing "/" ignored).
int64_t file_size(const std::string& path);
// Non-zero when the folder was made; trailing blanks, "/" and "\" are removed first, and only one
// level is made: 0 when the parent is missing or the path exists.
int create_folder(const std::string& path);
// Non-zero when the file was deleted; mode 2 deletes it also when its owner lacks write
// permission (read-only), other modes then fail with 0. Folders are not deleted (0).
int delete_file(const std::string& path, int mode);
// A descriptor open for reading the file at path (the caller closes it), or -1 when the file is
// missing, unreadable or not a regular file. Never blocks: a FIFO or a device is refused.
int open_regular_file(const std::string& path);
// The user's home folder, ending in "/": $HOME when it is an absolute path, else the account
// database's entry for the user; "" when neither names one.
std::string home_folder();
// The per-user data folder ($XDG_DATA_HOME when absolute, else home_folder() + ".local/share")
// + "/" + sub_path + "/"; "" when no home is known.
std::string user_data_folder(const std::string& sub_path);
// The folder for temporary files ($TMPDIR when set, else /tmp), ending in "/".
std::string temp_folder();

// Non-zero (the new id for -1) when opened, 0 when the folder cannot be read (the number is then
// empty). Lists the entries whose names match pattern ("*" any run, "?" one character, ASCII
// letter case ignored; empty = all), sorted by name, without "." and "..". A folder with no
// match gives an empty listing.
int open_folder_listing(int listing, const std::string& folder, const std::string& pattern);
// 1 when the listing stepped to its next entry, 0 at the end or for an empty number.
int next_folder_entry(int listing);
// The current entry's name without folder; "" before the first step or for an empty number.
std::string folder_entry_name(int listing);
// 1 when the current entry is a folder, 0 otherwise.
int folder_entry_is_folder(int listing);
// Frees the listing.
void close_folder_listing(int listing);

// Non-zero (the new id for -1) when created, 0 when the file cannot be created or another
// writer holds it. Creates or empties the file and holds an exclusive lock on it while it is open.
int create_text_file(int file, const std::string& path);
// Appends the text in UTF-8 and CR LF through a 4096-byte buffer written out when full.
void write_text_line(int file, const std::string& text);
// Non-zero when the buffered lines reached the file now; 0 for an empty number or a failure.
int flush_text_file(int file);
// Non-zero when everything reached the file and it closed; 0 for an empty number or a failure.
int close_text_file(int file);
// Closes every open text file, writing out their buffers; also runs at program end.
void close_all_files();
// Non-zero when the file number is open.
int is_file_open(int file);

// The full path of the running program (/proc/self/exe); "" when it cannot be read.
std::string program_file_name();
// Everything up to and including the last "/" or "\"; "" when there is none.
std::string path_folder_part(const std::string& path);
// The part after the last "/" or "\"; with mode 1 without its extension (from the last dot).
std::string file_name_part(const std::string& path, int mode);
// The text after the last dot of the file name; "" when there is none.
std::string extension_part(const std::string& path);

// The parameters after the program name: each argument of this process (/proc/self/cmdline)
// with its double-quote characters removed, since the shell has already grouped them.
int count_program_parameters();
// The next parameter each call, from the first; "" after the last.
std::string next_program_parameter();
// The parameter at index (0 the first) without moving next_program_parameter on; "" beyond
// the last.
std::string program_parameter(int index);
// Replaces the program's parameters and starts again from the first (for tests).
void set_program_parameters(const std::vector<std::string>& parameters);
// A Windows-style command line split at blanks and tabs; double quotes group a parameter and are
// removed ("a b" c gives a b, c).
std::vector<std::string> split_command_line(const std::string& line);
