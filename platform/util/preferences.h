// Preferences files: one file at a time, held in memory as a sequence of group headers, comments
// and key lines. Reading accepts UTF-8 with a byte-order mark or Latin-1, comments after ";",
// groups in "[...]" and "key = value" lines; group and key names compare without regard to the
// case of A-Z and the first occurrence counts. Writing happens only at close: the whole file in
// UTF-8 with a byte-order mark and CR LF, through a temporary file in the same folder renamed over
// the old one (keeping its owner, group and permissions), so a failure leaves the old file whole;
// where no such file can be made or keep them, the existing file is rewritten in place and its
// old bytes are put back when the new ones cannot all be written. A symbolic link is followed,
// and the file it names is made when it does not exist yet.
#pragma once

#include <cstdint>
#include <string>

// Non-zero when the file was read; 0 when it cannot be opened (reads then give their defaults).
int open_preferences(const std::string& path);
// Non-zero when the bytes (a file held in memory, such as a pack member) were taken in as a file
// read from disk; 0 when they are too large for one. Writing them back fails at close.
int open_preferences_bytes(const std::string& bytes);
// Non-zero when a file can be created at path; it replaces the old one, empty unless written,
// at close. 0 when neither a new file can be made in the folder nor an existing plain file be
// rewritten in place, or when the existing file is not writable by this user.
int create_preferences(const std::string& path);
// 1 when the group exists, else 0 (remembered and created at the end at the first write);
// the empty name selects the keys before the first group header.
int select_preference_group(const std::string& name);
// The key's value without leading and trailing blanks and tabs; the default when it is missing.
std::string read_preference_text(const std::string& key, const std::string& fallback);
// The value's leading decimal integer (blanks, sign, digits; none gives 0), wrapped to 32 bits;
// the default when the key is missing.
int32_t read_preference_integer(const std::string& key, int32_t fallback);
// Replaces the value of the selected group's key (which takes this letter case) or appends the
// key at the end of the group.
void write_preference_text(const std::string& key, const std::string& value);
// As write_preference_text with the value in decimal.
void write_preference_integer(const std::string& key, int64_t value);
// Adds a comment right after the last node written (at the end when nothing was written yet).
void add_preference_comment(const std::string& text);
// Writes the file if it was created or written since it was opened, then forgets it; non-zero
// on success or when nothing had to be written, 0 when writing failed or the file has become
// unwritable for this user (the old file stays).
int close_preferences();
// Forgets the open file without writing it (program end, error paths).
void release_preferences();
// Why the last create_preferences or close_preferences that failed did so, in the system's words
// ("No such file or directory", "No space left on device").
std::string preferences_failure();

// Steps through the group headers in file order from the first; the step selects the group.
// 1 when a file is open.
int examine_preference_groups();
// 1 when it stepped to the next group header (now selected), 0 after the last.
int next_preference_group();
// The name of the group the last step reached; "" when none.
std::string preference_group_name();
// Steps through the key lines of the selected group in file order from the first; 1 when a file
// is open.
int examine_preference_keys();
// 1 when it stepped to the next key line of the group, 0 after the last.
int next_preference_key();
// The key of the current key line; "" when none.
std::string preference_key_name();
// The value of the current key line without leading and trailing blanks and tabs; "" when none.
std::string preference_key_value();
