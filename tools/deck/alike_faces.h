// Card faces a player cannot tell apart: the same picture on two cards (the game tells their
// pairs apart by card, a player cannot, so such a deck cannot be won by memory), and pictures
// that only look the same at playing size.
#pragma once

#include "tools/content/artwork.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class Alike {
    IdenticalCopies, // the same picture from byte-identical files
    SamePicture,     // the same face from different files
    LookAlike,       // faces that differ, but not visibly at playing size
};

// Two or more faces, by their index, and how they are alike.
struct AlikeGroup {
    Alike kind = Alike::LookAlike;
    std::vector<size_t> faces; // in order
};

// The groups of faces that are the same picture (IdenticalCopies when same_file says every two
// of them come from byte-identical files), then the groups linked by looking alike at playing
// size, leaving out any such group that is exactly one group of the same picture.
std::vector<AlikeGroup> alike_groups(const std::vector<Artwork>& faces,
                                     const std::function<bool(size_t, size_t)>& same_file);
// How the faces of a group are alike, in words: "are identical copies", "are the same picture",
// "look the same at playing size".
std::string alike_words(Alike kind);
// The labels joined as a list: "a", "a and b", "a, b and c".
std::string listed(const std::vector<std::string>& labels);
