// Making a deck: the user's pictures turned into the 24 card faces of a data pack that is the
// base pack with its faces replaced, and optionally a contact sheet of the deck.
#pragma once

#include "tools/deck/deck_faces.h"

#include <string>

struct MakeOptions {
    std::string folder, out, base, sheet, name;
    Fit fit = Fit::Crop;
};

// Makes the deck the options describe, printing its listing on standard output and notes,
// warnings, progress and errors on standard error; the exit status (0 made, 1 failed with
// nothing written). Throws ContentError or std::bad_alloc when drawing runs out of means.
int make_deck(const MakeOptions& options);
// The stock data pack the tool ships with: beside its build (build/tools/../dist), in the
// installed game's data folder (/usr/games/../share/games/quillora, or lib/games/quillora of an
// older package), else build/dist.
std::string default_base();
