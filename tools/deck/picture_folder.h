// The pictures of a deck's folder: which files count as pictures, their order, and reading one
// into an upright picture.
#pragma once

#include "platform/image/picture.h"

#include <cstdint>
#include <string>
#include <vector>

// A file of the folder that is not taken as a picture, and why.
struct SkippedFile {
    std::string name;
    std::string why; // "is a GIF picture: save it as PNG or JPEG"
};

// What a folder holds for a deck.
struct FolderListing {
    // Names ending in .png, .jpg or .jpeg, in name order, except those whose contents are
    // another kind of file or a contact sheet the tool wrote.
    std::vector<std::string> pictures;
    std::vector<SkippedFile> skipped; // every other file, in name order
};

// A picture file read and decoded.
struct SourcePicture {
    std::string name;
    Picture picture;                     // upright, as it is meant to be seen, possibly scaled down
    int full_width = 0, full_height = 0; // the upright picture's size in the file
    int orientation = 1;                 // the EXIF orientation that was applied
    std::string colours_from;            // the colour profile converted from, "" for sRGB
    std::string colour_note;             // why its colour profile was not used, or ""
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
// Reads and decodes folder/name, turned upright by a JPEG's orientation tag; a JPEG is decoded
// scaled down as far as its shorter side (longer side when by_shorter is false) keeps side
// pixels. False with error set (a reason without the name) when it cannot be read, ends early
// or holds no picture that can be decoded.
bool read_picture(const std::string& folder, const std::string& name, int side, bool by_shorter,
                  SourcePicture& out, std::string& error);
