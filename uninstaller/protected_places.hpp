// The places a removal must never take as the folder it works in: the system's trees, the home
// folder and what lies above it, the user's base, user and menu folders, drives. Every folder the
// removal deletes in or deletes whole is checked against this table first.
#pragma once

#include <string>
#include <vector>

// How a table entry covers paths.
enum class PlaceKind {
    Itself,        // the folder
    ItselfOrAbove, // the folder and every folder on the way to it
    FoldersIn,     // every folder directly in it
    HiddenIn,      // every folder directly in it whose name starts with "."
    TwoLevelsIn,   // every folder directly in it and directly in one of those
};

// One entry of the table: a folder (no trailing "/"), how it covers, and why.
struct ProtectedPlace {
    std::string folder;
    PlaceKind kind;
    std::string reason;
};

// the table for this user: the fixed system entries, then those made from HOME and the XDG folders
std::vector<ProtectedPlace> protected_places();
// the absolute path without "." parts, doubled or trailing "/"; "" when relative or with ".."
std::string plain_folder(const std::string& folder);
// the reason of the first entry covering the plain path; "" when none does
std::string protected_reason(const std::string& plain, const std::vector<ProtectedPlace>& places);
// "" when the folder may be worked in; else why not. The folder's parent is resolved as the walk
//   resolves it (links followed up to the last part), and the result and its identity on disk are
//   checked against the table too, so a second name of a protected folder is refused as well.
std::string folder_removal_refusal(const std::string& folder);
