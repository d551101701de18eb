// The celebration picture: star burst, laurel branches, the cup and confetti, all drawn from
// fixed numbers so the picture is the same on every build.
#include "tools/content/celebration.h"

#include "tools/content/style.h"

#include <cmath>
#include <numbers>

namespace {

// The picture's size in pixels; every coordinate below is in these pixels.
constexpr int width = 620, height = 480;
using std::numbers::pi;

void laurel_branch(cairo_t* cr, Colour leaf) {
    const Colour dark = mix_colour(leaf, Colour{20, 30, 20}, 0.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, 0);
    // The stem is a cubic Bézier from the origin to (−100, −230); the caller translates to the
    // branch's foot, so it grows up and to the left.
    cairo_curve_to(cr, -70, -30, -110, -120, -100, -230);
    set_colour(cr, dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven leaf pairs at t = 1/14, 3/14 … 13/14, so none sits on the stem's ends. x and y
        // evaluate the same cubic; the start point's term drops out because it is (0, 0), so each
        // pair sits exactly on the stem.
        const double t = (i + 0.5) / 7.0;
        const double u = 1 - t;
        const double x = 3 * u * u * t * -70 + 3 * u * t * t * -110 + t * t * t * -100;
        const double y = 3 * u * u * t * -30 + 3 * u * t * t * -120 + t * t * t * -230;
        for (int side = -1; side <= 1; side += 2) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // Each pair opens 0.75 rad either side, and the pair's direction turns by 0.9 rad from
            // the foot to the tip.
            cairo_rotate(cr, -1.9 + t * 0.9 + side * 0.75);
            cairo_scale(cr, 24, 10);
            cairo_new_path(cr);
            // A unit circle centred at (1, 0) becomes, under the 24 × 10 scale, a 48 × 20 leaf
            // whose end touches the stem point.
            cairo_arc(cr, 1, 0, 1, 0, 2 * pi);
            // Restoring before filling keeps the path but puts back the unscaled matrix, so the
            // 2.5 outline is even round the leaf instead of stretched by the scale.
            cairo_restore(cr);
            set_colour(cr, side < 0 ? leaf : mix_colour(leaf, Colour{255, 255, 255}, 0.2));
            cairo_fill_preserve(cr);
            set_colour(cr, dark);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        }
    }
}

// The top edge spans −100 … 100 at y = −120; mirrored curves narrow it to a stem 32 wide that ends
// at y = 80, inside the foot that starts at 78.
void cup_path(cairo_t* cr) {
    cairo_move_to(cr, -100, -120);
    cairo_line_to(cr, 100, -120);
    cairo_curve_to(cr, 100, -20, 60, 30, 16, 44);
    cairo_line_to(cr, 16, 80);
    cairo_line_to(cr, -16, 80);
    cairo_line_to(cr, -16, 44);
    cairo_curve_to(cr, -60, 30, -100, -20, -100, -120);
    cairo_close_path(cr);
}

} // namespace

Artwork make_well_done(const Palette& palette) {
    const Colour gold = palette_colour(palette, "trophy_gold");
    const Colour shade = palette_colour(palette, "trophy_shade");
    const Colour leaf = palette_colour(palette, "laurel");
    const Colour rim = mix_colour(shade, Colour{40, 25, 10}, 0.5);
    return draw_artwork(width, height, [&](cairo_t* cr) {
        // cx is 310; the rays and the gap kept free of confetti are centred 20 px above cy, at
        // (310, 230).
        const double cx = width / 2.0, cy = 250;
        // Soft rays behind everything.
        for (int i = 0; i < 16; ++i) {
            // Sixteen wedges, one every π/8 and each 0.18 rad wide, go into one path that is
            // filled once with a radial fade from 0.75 alpha at radius 40 to none at 230.
            const double a = i * pi / 8;
            cairo_move_to(cr, cx, cy - 20);
            cairo_arc(cr, cx, cy - 20, 230, a - 0.09, a + 0.09);
            cairo_close_path(cr);
        }
        cairo_pattern_t* rays = cairo_pattern_create_radial(cx, cy - 20, 40, cx, cy - 20, 230);
        cairo_pattern_add_color_stop_rgba(rays, 0, 1, 0.93, 0.6, 0.75);
        cairo_pattern_add_color_stop_rgba(rays, 1, 1, 0.93, 0.6, 0);
        cairo_set_source(cr, rays);
        cairo_fill(cr);
        cairo_pattern_destroy(rays);

        cairo_save(cr);
        cairo_translate(cr, cx - 40, cy + 150);
        laurel_branch(cr, leaf);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, cx + 40, cy + 150);
        // Mirrors the second branch about its foot at (350, 400) so it curves right, facing the
        // first at (270, 400).
        cairo_scale(cr, -1, 1);
        laurel_branch(cr, leaf);
        cairo_restore(cr);

        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // Handles.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, side * 96, -100);
            cairo_curve_to(cr, side * 160, -104, side * 160, -10, side * 60, 10);
            set_colour(cr, rim);
            cairo_set_line_width(cr, 22);
            // Stroked twice over the same path: 22 wide in rim, then 13 wide in gold, which leaves
            // a 4.5 px rim line on each side.
            cairo_stroke_preserve(cr);
            set_colour(cr, gold);
            cairo_set_line_width(cr, 13);
            cairo_stroke(cr);
        }
        // Foot and base.
        cairo_new_path(cr);
        cairo_move_to(cr, -16, 78);
        cairo_line_to(cr, 16, 78);
        cairo_line_to(cr, 56, 118);
        cairo_line_to(cr, -56, 118);
        cairo_close_path(cr);
        // The trapezoid and the base plate share one path, so one fill and one stroke cover both.
        rounded_rectangle(cr, -80, 116, 160, 34, 8);
        set_colour(cr, shade);
        cairo_fill_preserve(cr);
        set_colour(cr, rim);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        cairo_new_path(cr);
        rounded_rectangle(cr, -50, 124, 100, 18, 4);
        set_colour(cr, gold);
        cairo_fill(cr);
        // The bowl, with a bright sheen on its left.
        cairo_new_path(cr);
        cup_path(cr);
        cairo_pattern_t* bowl = cairo_pattern_create_linear(-100, 0, 100, 0);
        cairo_pattern_add_color_stop_rgb(bowl, 0, gold.red / 255.0, gold.green / 255.0,
                                         gold.blue / 255.0);
        cairo_pattern_add_color_stop_rgb(bowl, 0.3, 1, 0.94, 0.7);
        cairo_pattern_add_color_stop_rgb(bowl, 0.55, gold.red / 255.0, gold.green / 255.0,
                                         gold.blue / 255.0);
        cairo_pattern_add_color_stop_rgb(bowl, 1, shade.red / 255.0, shade.green / 255.0,
                                         shade.blue / 255.0);
        cairo_set_source(cr, bowl);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(bowl);
        set_colour(cr, rim);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // A circle of radius 100 under a 0.22 vertical scale is the 200 × 44 rim ellipse; its
        // centre is given as −120 / 0.22 so that after scaling it lands on the bowl's top edge.
        cairo_scale(cr, 1, 0.22);
        cairo_arc(cr, 0, -120 / 0.22, 100, 0, 2 * pi);
        // This restore also undoes the translate to (cx, cy): the ellipse path is kept, its stroke
        // is unscaled, and the stars below use whole-picture coordinates.
        cairo_restore(cr);
        set_colour(cr, shade);
        cairo_fill_preserve(cr);
        set_colour(cr, rim);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // A star on the bowl and a big one above the cup.
        const double stars[][3] = {{cx, cy - 40, 34}, {cx, cy - 200, 44}};
        // Each entry is x, y and outer radius: one star at (310, 210) on the bowl, one at (310,
        // 50) above it.
        for (const auto& s : stars) {
            cairo_new_path(cr);
            for (int k = 0; k < 10; ++k) {
                // Ten points from the top, π/5 apart, alternating the outer radius and 0.45 of it,
                // make a five-pointed star; the first line_to without a current point starts the
                // path.
                const double r = k % 2 == 0 ? s[2] : s[2] * 0.45;
                const double a = -pi / 2 + k * pi / 5;
                cairo_line_to(cr, s[0] + r * std::cos(a), s[1] + r * std::sin(a));
            }
            cairo_close_path(cr);
            set_colour(cr, s[2] > 40 ? Colour{255, 236, 140} : Colour{255, 246, 200});
            cairo_fill_preserve(cr);
            set_colour(cr, rim);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }

        // Confetti in the game's colours.
        const Colour confetti[] = {{221, 44, 68},  {48, 134, 222}, {74, 163, 56}, {246, 176, 35},
                                   {150, 68, 190}, {236, 96, 168}, {30, 184, 214}};
        uint32_t seed = 20240611u;
        auto next = [&seed](int range) {
            // A linear congruential step that wraps modulo 2³², taking the value from the bits
            // above the lowest 8. The fixed seed and the order of the next calls fix every piece,
            // so adding or moving a call shifts all later confetti.
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(range));
        };
        for (int i = 0; i < 70; ++i) {
            // x falls in 20 … 599 and y in 20 … 459, inside a 20 px border.
            const double x = 20 + next(width - 40), y = 20 + next(height - 40);
            const double dx = x - cx, dy = y - (cy - 20);
            // Pieces inside an ellipse of half-axes 190 by 230 round the ray centre are skipped so
            // the cup and laurels stay clear; a skipped piece has used two draws instead of four.
            if (dx * dx / (190.0 * 190.0) + dy * dy / (230.0 * 230.0) < 1) continue;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, next(628) / 100.0);
            // Every third piece is a dot of radius 5 to 7, the rest strips 16 to 21 long and 7
            // high, each turned by 0 … 6.27 rad.
            if (i % 3 == 0) {
                cairo_arc(cr, 0, 0, 5 + next(3), 0, 2 * pi);
            } else {
                cairo_rectangle(cr, -8, -3.5, 16 + next(6), 7);
            }
            cairo_restore(cr);
            set_colour(cr, confetti[i % 7]);
            cairo_fill(cr);
        }
    });
}

Artwork make_well_done_shadow(const Artwork& well_done) {
    // A blur of radius 6 in black at 0.8 opacity over the picture's alpha.
    return blurred_silhouette(well_done, 6, 0, 0, 0, 0.8);
}
