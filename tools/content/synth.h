// The small synthesizer: renders a score into a seamless stereo loop. Every note is written
// into a circular buffer, so a note that rings past the loop's end sounds on over its start,
// and the reverb runs over the loop twice so its tail also wraps; the loop then repeats
// without a click.
#pragma once

#include "tools/content/score.h"

#include <vector>

// A stereo loop of float samples in -1..1.
struct AudioLoop {
    int rate = 44100;
    std::vector<float> left, right;
};

// The rendered loop of the score at the given sample rate, peak-normalised to −1 dBFS.
AudioLoop render_score(const Score& score, int rate);
