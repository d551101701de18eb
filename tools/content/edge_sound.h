// The access mode's edge sound: a short falling two-note blip, played when a key can go no
// further or asks for something that is not available, so a player who cannot see the screen
// never meets silence.
#pragma once

#include <cstdint>
#include <vector>

// The sound as a RIFF WAVE file of 16-bit mono PCM at the given rate, about 0.12 s long.
std::vector<uint8_t> make_edge_sound(int rate);
