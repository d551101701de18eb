// The registered timers, asked in turn; the table is made on first use, so timers may register
// from any file's start-up code.
#include "game/flow/frame_needs.h"

#include <vector>

namespace {

std::vector<FrameNeed>& frame_needs() {
    static std::vector<FrameNeed> needs;
    return needs;
}

} // namespace

bool register_frame_need(FrameNeed need) {
    frame_needs().push_back(need);
    return true;
}

int next_frame_needed() {
    int nearest = no_frame_needed;
    for (FrameNeed need : frame_needs()) {
        const int ms = need();
        if (ms == 0) return 0;
        if (ms > 0 && (nearest == no_frame_needed || ms < nearest)) nearest = ms;
    }
    return nearest;
}
