// The focus ring: two one-pixel sprites, bright yellow and black, stretched into the four sides
// of two nested frames. The sprites are made again after a display re-open, which frees them.

#include "game/flow/focus_ring.h"

#include <algorithm>
#include <cstdint>

#include "game/content/sprite_slots.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"

namespace {

constexpr uint32_t bright_colour = 0xFF00E6FFu; // (255, 230, 0)
constexpr uint32_t dark_colour = 0xFF000000u;
constexpr uint32_t white_colour = 0xFFFFFFFFu;

// The high-contrast look: black inside, white outside, so the ring stands out as much on the
// light dialogs as on the dark board.
bool high_contrast = false;
constexpr uint32_t unused_key = 0xFFFF00FFu; // magenta
// One band per this many lines of the screen: 4 pixels at 1080 lines, never under 3; both bands
// together stay inside the 10-pixel gap between cards up to 1200 lines.
constexpr int lines_per_band = 240;
constexpr int thinnest_band = 3;

bool make_colour_sprite(int slot, uint32_t colour) {
    if (sprite_width(slot) > 0) return true;
    if (!create_sprite(slot, 1, 1)) return false;
    if (!begin_drawing(sprite_drawing_target(slot))) {
        free_sprite(slot);
        return false;
    }
    draw_box(0, 0, 1, 1, colour);
    end_drawing();
    // A new sprite's black is its transparent key; keyed by a colour it does not hold, the
    // pixel becomes opaque.
    set_sprite_colour_key(slot, unused_key);
    return true;
}

void draw_bar(int slot, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return;
    zoom_sprite(slot, width, height);
    draw_sprite(slot, x, y);
}

// A frame of band thickness just outside the rectangle.
void draw_frame(int slot, int x, int y, int width, int height, int band) {
    draw_bar(slot, x - band, y - band, width + 2 * band, band);
    draw_bar(slot, x - band, y + height, width + 2 * band, band);
    draw_bar(slot, x - band, y, band, height);
    draw_bar(slot, x + width, y, band, height);
}

} // namespace

int focus_ring_band() {
    return std::max(thinnest_band, static_cast<int>(screen_height) / lines_per_band);
}

namespace {

void draw_ring(int x, int y, int width, int height, int band) {
    const int inner = high_contrast ? focus_dark_sprite : focus_bright_sprite;
    const int outer = high_contrast ? focus_white_sprite : focus_dark_sprite;
    if (!make_colour_sprite(focus_bright_sprite, bright_colour) ||
        !make_colour_sprite(focus_dark_sprite, dark_colour) ||
        (high_contrast && !make_colour_sprite(focus_white_sprite, white_colour)))
        return;
    draw_frame(inner, x, y, width, height, band);
    draw_frame(outer, x - band, y - band, width + 2 * band, height + 2 * band, band);
}

} // namespace

void draw_focus_ring(int x, int y, int width, int height) {
    draw_ring(x, y, width, height, focus_ring_band());
}

void draw_focus_ring_within(int x, int y, int width, int height, int room) {
    draw_ring(x, y, width, height, std::max(1, std::min(focus_ring_band(), room / 2)));
}

void set_focus_ring_high_contrast(bool on) {
    high_contrast = on;
}
