// The content starts 5 pixels in from the picture strip (or at 210 beside a tiled picture);
// pages leave 48 pixels at the bottom for the line and the buttons.
#include "uninstaller/window_layout.hpp"

WindowLayout window_layout(const UninstallData& data, int picture_width, int picture_height) {
    const int W = data.window_width;
    const int H = data.window_height;
    const int placement = data.picture_placement;
    WindowLayout layout;
    layout.picture_width = placement > 0 ? picture_width : 0;
    layout.picture_height = placement == 3 ? picture_height : 0;
    layout.left = placement == 1 ? 210 : placement == 2 ? layout.picture_width + 5 : 5;
    layout.top = placement == 3 ? layout.picture_height + 5 : 5;
    layout.page_width = W - layout.left - 5;
    layout.page_height = H - layout.picture_height - 48;
    layout.line = data.no_line == 0;
    bool full = (placement == 0 || placement == 3) && data.full_width_line == 1;
    layout.line_x = full ? 0 : layout.left;
    layout.line_y = H - 40;
    layout.line_width = full ? W : W - layout.left - 5;
    return layout;
}

int clamp_window_side(int side, int screen_side) {
    // Sizes outside this range cannot be shown sensibly; a window larger than the screen would
    // put its buttons out of reach.
    const int smallest = 200, largest = 4096;
    int clamped = side < smallest ? smallest : side > largest ? largest : side;
    return screen_side > 0 && clamped > screen_side ? screen_side : clamped;
}
