// What keeps the screen from standing still: every timer of the game registers, once and where
// it is defined, a procedure that tells when it next needs a frame. The main loop asks them all,
// so a new timer cannot be forgotten by a list and freeze the screen.
#pragma once

// A timer's answer while it is not counting.
constexpr int no_frame_needed = -1;

// A timer's procedure: milliseconds until it needs a frame, 0 for the very next frame (a
// counter of frames), or no_frame_needed.
using FrameNeed = int (*)();

// Adds a timer's procedure; returns true, so that a file-level constant can register it when
// the program starts.
bool register_frame_need(FrameNeed need);
// The nearest need of all registered timers: milliseconds until a frame is needed (0: the very
// next one), or no_frame_needed when none counts.
int next_frame_needed();
