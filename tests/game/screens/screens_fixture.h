// Runs the real game in-process for the screen tests: the built content beside the program,
// a real display through SDL's offscreen driver, and the diagnostic log in a temporary folder
// so the tests can see what the game reports (language loads, display openings).
#pragma once

#include <string>
#include <vector>

#include "game/program_state.h"

// Starts the platform services, loads the content and opens the display in the given mode;
// false (with the reason in `why`) when any of that fails.
bool start_test_game(DisplayMode mode, const std::string& resolution, const std::string& language,
                     std::string& why);
// Closes the display, the log and the services and removes the temporary folder.
void stop_test_game();
// Starts a new, empty diagnostic log; false when it cannot be created.
bool restart_test_log();
// Closes the log (the game buffers it) and returns how often it holds the text.
int finished_log_count(const std::string& text);
// Puts the screen-independent state back for the next case: main menu, a fresh face-down board,
// unpaced frames.
void reset_screens_state();
// Returns the pixel at x, y of the frame drawn so far, as red + green * 256 + blue * 65536.
unsigned frame_pixel(int x, int y);
// The pixels of the rectangle of the frame drawn so far, row by row, in frame_pixel's form;
// empty when it cannot be read.
std::vector<unsigned> frame_area(int x, int y, int width, int height);
