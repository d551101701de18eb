// Card faces from pictures: fitted into the face's window (cropped to the centred square or
// padded), scaled with the smooth cubic filter, framed like the stock faces, and encoded so
// that each fits the game's unpack buffer for cards.
#pragma once

#include "platform/image/picture.h"
#include "tools/content/artwork.h"
#include "tools/content/recipe.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The side of a card face in pixels, as the stock faces.
constexpr int FaceSize = 256;
// The game's unpack buffer for each card picture, in bytes.
constexpr size_t CardBufferSize = 204800;

enum class Fit {
    Crop, // the centred square of the picture fills the window
    Pad,  // the whole picture, the rest of the window left as paper
};

// The framed FaceSize × FaceSize face of the picture; throws ContentError when drawing fails.
Artwork make_deck_face(const Picture& picture, Fit fit, const Palette& palette);
// The palette of the stock cards (paper, shade and edge colours).
Palette stock_palette();
// The face as PNG bytes of at most limit bytes: lossless when that fits, else with the fewest
// low bits of each colour dropped that make it fit (dropped_bits tells how many); empty with
// error set when even four dropped bits do not fit.
std::vector<uint8_t> encode_face(const Artwork& face, size_t limit, int& dropped_bits,
                                 std::string& error);
// The face as the board shows it on a 1280 × 720 screen (110 × 110 pixels), for comparing.
Picture at_playing_size(const Artwork& face);
// True when two faces at playing size look the same: no part of one differs visibly from the
// same part of the other.
bool look_alike(const Picture& a, const Picture& b);
// A picture as an artwork (the same RGBA bytes).
Artwork artwork_from_picture(const Picture& picture);
