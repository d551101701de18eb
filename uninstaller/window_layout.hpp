// Where the wizard's parts go: the content area beside or below the picture, the page size and
// the separator line above the buttons, from the window size and the picture placement.
#pragma once

#include "uninstaller/uninstall_data.hpp"

// Pixel positions in window coordinates.
struct WindowLayout {
    int picture_width = 0;
    int picture_height = 0;
    int left = 5;
    int top = 5;
    int page_width = 0;
    int page_height = 0;
    bool line = true;
    int line_x = 0;
    int line_y = 0;
    int line_width = 0;
};

// the side brought into 200..4096 and, when screen_side > 0, to at most the screen's side
int clamp_window_side(int side, int screen_side);
// the layout for the data's window size and placement with a picture of that size (0 x 0: none)
WindowLayout window_layout(const UninstallData& data, int picture_width, int picture_height);
