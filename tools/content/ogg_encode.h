// Ogg Vorbis encoding of the music loop with a fixed stream serial number, so the same loop
// always gives the same file.
#pragma once

#include "tools/content/synth.h"

#include <cstdint>
#include <string>
#include <vector>

// The loop as an Ogg Vorbis file at the given quality (−0.1 .. 1); throws ContentError on failure.
std::vector<uint8_t> encode_ogg_vorbis(const AudioLoop& loop, float quality,
                                       const std::string& title);
