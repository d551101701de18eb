// The pictures of a deck's folder: which files count as pictures, their order, and reading one
// into an upright picture.
#pragma once

#include "platform/image/picture.h"

#include <cstdint>
#include <string>
#include <vector>

// What a folder holds for a deck.
struct FolderListing {
    std::vector<std::string> pictures; // names ending in .png, .jpg or .jpeg, in name order
    std::vector<std::string> ignored;  // other files, in name order
};

// A picture file read and decoded.
struct SourcePicture {
    std::string name;
    Picture picture;     // upright, as it is meant to be seen
    int orientation = 1; // the EXIF orientation that was applied
    // The file's identity and a digest of its bytes, to recognise the same file twice.
    uint64_t device = 0, inode = 0;
    uint64_t size = 0, digest = 0;
};

// True when name comes before other in name order: runs of digits compare as numbers
// ("2.png" before "10.png"), everything else byte by byte; equal numbers by their text.
bool name_before(const std::string& name, const std::string& other);
// The pictures and other files of the folder (hidden names and sub-folders are skipped); false
// with error set when the folder does not exist, is not a folder or cannot be read.
bool list_folder(const std::string& folder, FolderListing& listing, std::string& error);
// Reads and decodes folder/name, turned upright by a JPEG's orientation tag; false with error set
// (a reason without the name) when it cannot be read or holds no picture that can be decoded.
bool read_picture(const std::string& folder, const std::string& name, SourcePicture& out,
                  std::string& error);
