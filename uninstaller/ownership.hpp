// What proves that an item is this installation's: a shortcut whose Exec or TryExec names a
// program inside the installation folder, a key that records the folder as its own, a file
// outside the folder whose size and SHA-256 were recorded at installation.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// The file beside Uninstall.cfg in which the installer records the second list's files, one a
// line: size in bytes, a blank, the SHA-256 in hexadecimal, a blank, the name as listed.
inline constexpr char proof_file_name[] = "Uninstall.proofs";
// The value of the key in which the installer records the installation folder.
inline constexpr char key_folder_value[] = "InstallLocation";

struct FileProof {
    uint64_t size = 0;
    std::string sha256;
};

// the names of the proof file's well-formed lines with their proofs; other lines are skipped
std::map<std::string, FileProof> read_file_proofs(std::string_view text);
// one line of the proof file for a file of that size and digest
std::string file_proof_line(const std::string& name, uint64_t size, const std::string& sha256);
// true for a shortcut name "NAME.desktop" without a folder part and not hidden
bool plain_shortcut_name(std::string_view name);
// the programs the [Desktop Entry] group names in Exec (its first argument) and TryExec, as
//   absolute paths; relative or unreadable values are left out
std::vector<std::string> desktop_entry_programs(std::string_view text);
// true when the absolute path lies inside one of the folders (plain paths of the installation
//   folder: as named and as the system resolved it)
bool inside_installation(const std::string& path, const std::vector<std::string>& folders);
// true when a desktop entry's text names a program inside one of the folders
bool shortcut_is_installations(std::string_view text, const std::vector<std::string>& folders);
// true when the key's recorded folder (its value text) is one of the folders
bool key_records_folder(std::string_view value, const std::vector<std::string>& folders);
