// Shared drawing helpers of the content generator.
#include "tools/content/style.h"

#include <cmath>
#include <numbers>

namespace {
using std::numbers::pi;
}

Colour mix_colour(Colour a, Colour b, double t) {
    auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return Colour{m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue)};
}

void set_colour(cairo_t* cr, Colour colour, double alpha) {
    cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, alpha);
}

// Starts a new sub-path, so the outline is not joined to any earlier current point. Corners run
// clockwise from the top right.
void rounded_rectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
    cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// The path is in unit coordinates with the tip near (0.10, -1) and the base around y = 0.62.
// Callers scale it by pixels: 230 on the title screen and 330 on the table.
void feather_path(cairo_t* cr) {
    // A slightly curved vane: wide near the top, tapering to the shaft near the tip.
    cairo_move_to(cr, 0.02, 0.62);
    cairo_curve_to(cr, 0.30, 0.30, 0.42, -0.30, 0.10, -1.0);
    cairo_curve_to(cr, -0.22, -0.70, -0.40, -0.10, -0.16, 0.50);
    cairo_line_to(cr, -0.10, 0.44);
    cairo_line_to(cr, -0.03, 0.62);
    cairo_close_path(cr);
}

// Fills and outlines the vane, strokes the shaft, then strokes six pairs of barbs clipped to the
// vane. line_width is in feather units, so it scales with the caller's transform. save and restore
// undo the clip, the cap and the widths.
void paint_feather(cairo_t* cr, Colour fill, Colour line, double line_width) {
    cairo_save(cr);
    cairo_new_path(cr);
    feather_path(cr);
    set_colour(cr, fill);
    cairo_fill_preserve(cr);
    set_colour(cr, line);
    cairo_set_line_width(cr, line_width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The shaft runs from the tip through the vane; barbs slant away from it on both sides.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The shaft starts at (-0.01, 1.0), below the vane, and ends just short of the tip.
    cairo_move_to(cr, -0.01, 1.0);
    cairo_curve_to(cr, 0.0, 0.4, 0.08, -0.3, 0.10, -0.95);
    cairo_set_line_width(cr, line_width * 1.3);
    cairo_stroke(cr);
    cairo_set_line_width(cr, line_width * 0.6);
    cairo_new_path(cr);
    feather_path(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    for (int i = 0; i < 6; ++i) {
        // Barb roots run down the shaft at t = -0.75 to 0.35 in steps of 0.22. sx moves from 0.04
        // to about 0.068 to follow the shaft's slight curve.
        const double t = -0.75 + i * 0.22;
        const double sx = 0.035 + 0.04 * (t + 0.95) / 1.6;
        cairo_move_to(cr, sx, t);
        cairo_line_to(cr, sx + 0.20, t - 0.16);
        cairo_move_to(cr, sx - 0.01, t + 0.06);
        cairo_line_to(cr, sx - 0.22, t - 0.08);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The caller owns the pattern and must destroy it after use.
cairo_pattern_t* linear_gradient(double x0, double y0, double x1, double y1, Colour a, Colour b) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, a.red / 255.0, a.green / 255.0, a.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(pattern, 1, b.red / 255.0, b.green / 255.0, b.blue / 255.0);
    return pattern;
}
