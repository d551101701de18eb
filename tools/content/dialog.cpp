// Dialog pictures. The box is a rounded frame in two greens around an inner panel; the panel is
// filled last with exactly the box_inside colour and no anti-aliased edge reaches into the area
// where the game places its text pictures.
#include "tools/content/dialog.h"

#include "tools/content/style.h"

#include <cmath>
#include <numbers>

namespace {

// The box is a 640 px square; the panel starts 24 px in from each edge.
constexpr int box_size = 640;
constexpr double box_radius = 34;
constexpr int panel_inset = 24;
using std::numbers::pi;

// The panel whose colour must match the text pictures exactly: a rectangle on whole pixels with
// small cut corners so the frame still reads as rounded.
void panel_path(cairo_t* cr) {
    // With a = 24 and b = 616 the straight sides lie on pixel boundaries and cover whole pixels;
    // only the four 12 px corner arcs get partial coverage.
    const double a = panel_inset, b = box_size - panel_inset, r = 12;
    cairo_new_path(cr);
    cairo_move_to(cr, a + r, a);
    cairo_line_to(cr, b - r, a);
    cairo_arc(cr, b - r, a + r, r, -pi / 2, 0);
    cairo_line_to(cr, b, b - r);
    cairo_arc(cr, b - r, b - r, r, 0, pi / 2);
    cairo_line_to(cr, a + r, b);
    cairo_arc(cr, a + r, b - r, r, pi / 2, pi);
    cairo_line_to(cr, a, a + r);
    cairo_arc(cr, a + r, a + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

// Small leafy flourish beside the top ornament, mirrored by the caller.
void flourish(cairo_t* cr, Colour colour) {
    set_colour(cr, colour);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Drawn from x = 40 rightward, leaving the middle free for the feather; the caller mirrors it
    // for the left side.
    cairo_move_to(cr, 40, 0);
    cairo_curve_to(cr, 90, -4, 130, 10, 170, 0);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        const double x = 70 + i * 36;
        cairo_save(cr);
        cairo_translate(cr, x, -1);
        cairo_rotate(cr, -0.5);
        cairo_scale(cr, 10, 4.5);
        // A unit circle centred at (0.9, 0) under a 10 × 4.5 scale makes a 20 × 9 leaf tilted by
        // −0.5 rad; the restore before fill keeps the path but drops the scale.
        cairo_arc(cr, 0.9, 0, 1, 0, 2 * pi);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_arc(cr, 178, 0, 4, 0, 2 * pi);
    cairo_fill(cr);
}

Artwork piece(const Palette& palette, const std::function<void(cairo_t*)>& paint) {
    const Colour inside = palette_colour(palette, "box_inside");
    // Drawn 20 × 20 and flattened over box_inside, so the piece is opaque and its edges blend into
    // the panel colour it sits on.
    Artwork art = draw_artwork(20, 20, paint);
    art = flatten(art, inside.red, inside.green, inside.blue);
    return art;
}

} // namespace

Artwork make_dialog_box(const Palette& palette) {
    const Colour inside = palette_colour(palette, "box_inside");
    const Colour rim = palette_colour(palette, "box_rim");
    const Colour rim_light = palette_colour(palette, "box_rim_light");
    const Colour text = palette_colour(palette, "text");
    Artwork art = draw_artwork(box_size, box_size, [&](cairo_t* cr) {
        // Inset by 1 so the 2 px outer stroke stays inside the 640 px picture; the path is filled
        // with a light-to-dark vertical gradient and then stroked.
        rounded_rectangle(cr, 1, 1, box_size - 2, box_size - 2, box_radius);
        cairo_pattern_t* frame = linear_gradient(0, 0, 0, box_size, rim_light, rim);
        cairo_set_source(cr, frame);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(frame);
        set_colour(cr, mix_colour(rim, Colour{0, 0, 0}, 0.35));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // A light bevel line inside the frame, then a dark groove around the panel.
        cairo_new_path(cr);
        // The bevel lies 8 px inside the outline with its radius 8 smaller, so it follows the
        // outer curve.
        rounded_rectangle(cr, 9, 9, box_size - 18, box_size - 18, box_radius - 8);
        set_colour(cr, mix_colour(rim_light, Colour{255, 255, 255}, 0.35), 0.8);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, -3, -3);
        // The panel path grown about the box centre: 24 maps to about 21.2 and 616 to about 618.8,
        // so once the panel is painted over it the dark fill shows as a groove about 2.8 px wide.
        cairo_scale(cr, 1.0 + 6.0 / box_size, 1.0 + 6.0 / box_size);
        panel_path(cr);
        cairo_restore(cr);
        set_colour(cr, mix_colour(rim, Colour{0, 0, 0}, 0.3));
        cairo_fill(cr);
        panel_path(cr);
        // Painted after the groove so the groove shows only outside the panel; the fill is opaque
        // in exactly box_inside.
        cairo_set_source_rgb(cr, inside.red / 255.0, inside.green / 255.0, inside.blue / 255.0);
        cairo_fill(cr);
        // The feather ornament on the top of the panel, above where the headings go.
        const Colour ornament = mix_colour(inside, text, 0.75);
        cairo_save(cr);
        // The flourishes sit at y = 82 about the centre x = 320, the second through a horizontal
        // mirror; the feather over them is turned 45° and scaled by 40.
        cairo_translate(cr, box_size / 2.0, 82);
        flourish(cr, ornament);
        cairo_scale(cr, -1, 1);
        flourish(cr, ornament);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, box_size / 2.0, 80);
        cairo_rotate(cr, pi / 4);
        cairo_scale(cr, 40, 40);
        paint_feather(cr, mix_colour(inside, text, 0.55), mix_colour(text, Colour{0, 0, 0}, 0.3),
                      0.05);
        cairo_restore(cr);
    });
    // The panel below the ornament must be the exact colour, also where anti-aliasing touched it.
    for (int y = 128; y < box_size - panel_inset - 12; ++y)
        for (int x = panel_inset + 12; x < box_size - panel_inset - 12; ++x) {
            // Rows 128 to 603 and columns 36 to 603, 12 px in from the panel's edges so its cut
            // corners are left alone; each pixel becomes opaque box_inside, undoing any
            // anti-aliasing there. The index assumes rows of box_size × 4 bytes, as a
            // box_size-wide Artwork has.
            uint8_t* p = &art.rgba[(size_t(y) * box_size + x) * 4];
            p[0] = inside.red;
            p[1] = inside.green;
            p[2] = inside.blue;
            p[3] = 255;
        }
    return art;
}

Artwork make_dialog_shadow(const Palette&) {
    Artwork sharp = draw_artwork(box_size, box_size, [](cairo_t* cr) {
        // The shape is inset 6 px, and the blur of radius 4 spreads it back toward the picture's
        // edges.
        rounded_rectangle(cr, 6, 6, box_size - 12, box_size - 12, box_radius);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_fill(cr);
    });
    return blurred_silhouette(sharp, 4, 0, 0, 0, 1.0);
}

Artwork make_divider(const Palette& palette) {
    const Colour inside = palette_colour(palette, "box_inside");
    const Colour text = palette_colour(palette, "text");
    const Colour rim = palette_colour(palette, "box_rim");
    const int width = 440, height = 4;
    Artwork art = draw_artwork(width, height, [&](cairo_t* cr) {
        cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, width, 0);
        // Alpha rises from 0 at the ends to 1 between a quarter and three quarters; the colour is
        // text at every stop but the middle, which is box_rim.
        const double stops[][2] = {{0, 0}, {0.25, 1}, {0.5, 1}, {0.75, 1}, {1, 0}};
        for (const auto& s : stops) {
            const Colour c = s[0] == 0.5 ? rim : text;
            cairo_pattern_add_color_stop_rgba(line, s[0], c.red / 255.0, c.green / 255.0,
                                              c.blue / 255.0, s[1]);
        }
        cairo_set_source(cr, line);
        // Covering y 0.5 to 3.5 gives two full rows and two half-covered rows; flattening over
        // box_inside blends the half rows into the panel.
        cairo_rectangle(cr, 0, 0.5, width, 3);
        cairo_fill(cr);
        cairo_pattern_destroy(line);
    });
    return flatten(art, inside.red, inside.green, inside.blue);
}

Artwork make_arrow(const Palette& palette, bool right, bool dimmed) {
    const Colour colour = palette_colour(palette, dimmed ? "text_inactive" : "text");
    return piece(palette, [&](cairo_t* cr) {
        if (!right) {
            // For the left arrow x maps to 20 − x, so the tip at 16 lands at 4.
            cairo_translate(cr, 20, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_move_to(cr, 5, 3);
        cairo_line_to(cr, 16, 10);
        cairo_line_to(cr, 5, 17);
        cairo_close_path(cr);
        set_colour(cr, colour);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, 2);
        // Fill then stroke in the same colour with a round join, so the triangle grows 1 px on
        // every side and its points are rounded.
        cairo_fill_preserve(cr);
        cairo_stroke(cr);
    });
}

Artwork make_check_box(const Palette& palette, bool ticked) {
    const Colour text = palette_colour(palette, "text");
    const Colour inside = palette_colour(palette, "box_inside");
    return piece(palette, [&](cairo_t* cr) {
        // The box spans 3 … 17, is filled with box_inside taken toward white, then outlined in the
        // text colour.
        rounded_rectangle(cr, 3, 3, 14, 14, 3);
        set_colour(cr, mix_colour(inside, Colour{255, 255, 255}, 0.45));
        cairo_fill_preserve(cr);
        set_colour(cr, text);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (ticked) {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The tick is a two-segment stroke with round caps and joins, darker than the outline.
            cairo_move_to(cr, 5.5, 10);
            cairo_line_to(cr, 9, 13.5);
            cairo_line_to(cr, 15, 5.5);
            set_colour(cr, mix_colour(text, Colour{0, 0, 0}, 0.35));
            cairo_set_line_width(cr, 2.6);
            cairo_stroke(cr);
        }
    });
}
