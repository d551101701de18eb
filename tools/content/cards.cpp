// Card pictures. Every card shares one body (a rounded card with a thin edge) so faces and back
// line up exactly when the game swaps them; faces are light paper with the motif in its colour,
// the back is dark with a gold feather medallion, so turned and hidden cards differ at a glance.
#include "tools/content/cards.h"

#include "tools/content/style.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

// The card body outline in a size × size picture.
void body_path(cairo_t* cr, int size) {
    // Both the inset and the corner radius scale with size: for size 256 the body runs from 5.12
    // to 250.88 with a 24.32 radius. The 0.02 margin leaves room for the outer half of the 0.012 ×
    // size edge stroke, so the picture's border never cuts the edge.
    const double margin = size * 0.02, radius = size * 0.095;
    rounded_rectangle(cr, margin, margin, size - 2 * margin, size - 2 * margin, radius);
}

// Turns a failed new_surface into a ContentError before any drawing starts; on success the caller
// owns the context and must pass it, with the surface, to finish.
cairo_t* start(cairo_surface_t* surface) {
    if (!surface) throw ContentError("a card picture could not be made (out of memory?)");
    return cairo_create(surface);
}

// Takes ownership of both: the context is released, the pixels are copied out, then the surface is
// freed, so the throw on an empty picture leaks neither.
Artwork finish(cairo_t* cr, cairo_surface_t* surface) {
    cairo_destroy(cr);
    Artwork picture = picture_from_surface(surface);
    cairo_surface_destroy(surface);
    if (picture.rgba.empty()) throw ContentError("a card picture could not be drawn");
    return picture;
}

} // namespace

// A fresh path keeps anything left on cr out of the body outline; fill_preserve keeps the outline
// so the same path is then stroked in edge.
void paint_face_paper(cairo_t* cr, int size, Colour top, Colour bottom, Colour edge) {
    cairo_new_path(cr);
    body_path(cr, size);
    cairo_pattern_t* fill = linear_gradient(0, 0, 0, size, top, bottom);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    set_colour(cr, edge);
    cairo_set_line_width(cr, size * 0.012);
    cairo_stroke(cr);
}

// Uses the same outline as face_window_path, so the frame lies exactly on the clip that
// make_picture_card_face puts its picture in.
void paint_face_frame(cairo_t* cr, int size, Colour colour) {
    cairo_new_path(cr);
    face_window_path(cr, size);
    set_colour(cr, colour);
    cairo_set_line_width(cr, size * 0.012);
    cairo_stroke(cr);
}

void face_window_path(cairo_t* cr, int size) {
    // The inset is not rounded here, while face_window_origin rounds it: for size 256 the outline
    // starts at 16.64 but the picture starts at 17, and the 3.07 px frame stroke covers the gap.
    const double inset = size * 0.065;
    rounded_rectangle(cr, inset, inset, size - 2 * inset, size - 2 * inset, size * 0.055);
}

Artwork make_card_face(const CardRecipe& card, const Palette& palette, int size) {
    const Colour paper = palette_colour(palette, "card_paper");
    const Colour paper_shade = palette_colour(palette, "card_paper_shade");
    const Colour edge = palette_colour(palette, "card_edge");
    cairo_surface_t* surface = new_surface(size, size);
    cairo_t* cr = start(surface);
    // The paper takes a little of the card's colour, less at the top (0.06) than at the bottom
    // (0.14), so the paper differs a little per card while the body stays the same.
    paint_face_paper(cr, size, mix_colour(paper, card.colour, 0.06),
                     mix_colour(paper_shade, card.colour, 0.14), edge);
    // A thin frame in the card's own colour ties the paper to the motif.
    paint_face_frame(cr, size, mix_colour(card.colour, paper, 0.45));

    // The motif is painted apart, shaded, and laid on the paper with a soft drop shadow.
    cairo_surface_t* motif_surface = new_surface(size, size);
    if (!motif_surface) throw ContentError("a card motif could not be made (out of memory?)");
    cairo_t* mc = cairo_create(motif_surface);
    // The motif is drawn in a 100-unit square mapped onto the middle 70% of the face: for size 256
    // that is 179.2 px from 38.4, a scale of 1.792.
    const double area = size * 0.70, origin = (size - area) / 2;
    cairo_translate(mc, origin, origin);
    cairo_scale(mc, area / 100, area / 100);
    paint_motif(mc, card, 2.4);
    // Back to pixel coordinates, so the sheen gradient below uses the same units as origin and
    // area.
    cairo_identity_matrix(mc);
    // ATOP paints only where the motif already has alpha and keeps that alpha, so the sheen
    // lightens the top left and darkens the bottom right of the motif without spilling onto its
    // transparent surround.
    cairo_set_operator(mc, CAIRO_OPERATOR_ATOP);
    cairo_pattern_t* sheen =
        cairo_pattern_create_linear(origin, origin, origin + area, origin + area);
    cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.28);
    cairo_pattern_add_color_stop_rgba(sheen, 0.45, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(sheen, 1.0, 0, 0, 0, 0.16);
    cairo_set_source(mc, sheen);
    cairo_paint(mc);
    cairo_pattern_destroy(sheen);
    cairo_destroy(mc);

    Artwork motif = picture_from_surface(motif_surface);
    const Colour shade = tone_colour("dark", card.colour);
    // The blur radius grows with size but never drops below 1: size 256 gives 2, size 100 gives 1.
    Artwork drop = blurred_silhouette(motif, std::max(1, size / 110), shade.red, shade.green,
                                      shade.blue, 0.35);
    cairo_surface_t* drop_surface = surface_from_picture(drop);
    if (!drop_surface) throw ContentError("a card shadow could not be made (out of memory?)");
    // The shadow is painted first, shifted down and right (2.048 by 4.096 px at size 256), then
    // the motif goes over it in its own place.
    cairo_set_source_surface(cr, drop_surface, size * 0.008, size * 0.016);
    cairo_paint(cr);
    cairo_surface_destroy(drop_surface);
    cairo_set_source_surface(cr, motif_surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(motif_surface);
    return finish(cr, surface);
}

Artwork make_picture_card_face(const Artwork& picture, const Palette& palette, int size) {
    const Colour paper = palette_colour(palette, "card_paper");
    const Colour edge = palette_colour(palette, "card_edge");
    cairo_surface_t* surface = new_surface(size, size);
    cairo_t* cr = start(surface);
    paint_face_paper(cr, size, paper, palette_colour(palette, "card_paper_shade"), edge);
    // The context and surface are freed here because this path never reaches finish.
    cairo_surface_t* picture_surface = surface_from_picture(picture);
    if (!picture_surface) {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        throw ContentError("a card picture could not be copied (out of memory?)");
    }
    // Whole-pixel placement maps the picture one to one onto the face without resampling; the clip
    // trims what reaches past the window's rounded corners.
    const int at = face_window_origin(size);
    cairo_save(cr);
    cairo_new_path(cr);
    face_window_path(cr, size);
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture_surface, at, at);
    cairo_paint(cr);
    // Restoring drops the clip, so the frame stroked next lies in full across the picture's cut
    // edge.
    cairo_restore(cr);
    cairo_surface_destroy(picture_surface);
    // The frame in the edge's colour, softened, hides the picture's cut edge.
    paint_face_frame(cr, size, mix_colour(edge, paper, 0.35));
    return finish(cr, surface);
}

int face_window_origin(int size) {
    // Rounded to the nearest pixel: size 256 gives lround(16.64) = 17.
    return int(std::lround(size * 0.065));
}

int face_window_side(int size) {
    // Equal margins on both sides: size 256 gives 256 − 2 × 17 = 222.
    return size - 2 * face_window_origin(size);
}

Artwork make_card_back(const Palette& palette, int size) {
    const Colour back = palette_colour(palette, "back_main");
    const Colour back_light = palette_colour(palette, "back_light");
    const Colour gold = palette_colour(palette, "back_gold");
    const Colour edge = palette_colour(palette, "card_edge");
    cairo_surface_t* surface = new_surface(size, size);
    cairo_t* cr = start(surface);
    const double s = size;

    cairo_new_path(cr);
    body_path(cr, size);
    // The glow starts near the upper left and widens to 0.75 of size about the centre, so the back
    // is lightest toward the upper left.
    cairo_pattern_t* glow =
        cairo_pattern_create_radial(s * 0.4, s * 0.35, s * 0.05, s / 2, s / 2, s * 0.75);
    cairo_pattern_add_color_stop_rgb(glow, 0, back_light.red / 255.0, back_light.green / 255.0,
                                     back_light.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(glow, 1, back.red / 255.0, back.green / 255.0,
                                     back.blue / 255.0);
    cairo_set_source(cr, glow);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(glow);
    set_colour(cr, edge);
    cairo_set_line_width(cr, s * 0.012);
    // The edge is stroked before the clip so it is drawn whole; after the clip all later drawing
    // stays inside the card outline.
    cairo_stroke_preserve(cr);
    cairo_clip(cr);

    // A fine diamond lattice, faint, inside a gold double frame.
    const double inset = s * 0.075;
    cairo_save(cr);
    cairo_new_path(cr);
    rounded_rectangle(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.05);
    cairo_clip(cr);
    set_colour(cr, gold, 0.16);
    cairo_set_line_width(cr, s * 0.006);
    const double step = s / 10;
    // Lines of slope +1 and −1 start from d = −s up to 2s so the diagonals reach every corner of
    // the square; the inner clip trims them to the frame.
    for (double d = -s; d <= 2 * s; d += step) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + s, s);
        cairo_move_to(cr, d, s);
        cairo_line_to(cr, d + s, 0);
    }
    cairo_stroke(cr);
    // Small gold points where the lattice lines cross.
    set_colour(cr, gold, 0.35);
    for (double y = 0; y <= s; y += step / 2)
        for (double x = 0; x <= s; x += step / 2) {
            // Keeps grid points whose indices add up to an even number, which are exactly the
            // lattice crossings: (s/20, s/20) has indices 1 and 1 and lies on x − y = 0 and x + y
            // = s/10. lround absorbs the drift of the repeated floating additions.
            if ((int(std::lround(x / (step / 2))) + int(std::lround(y / (step / 2)))) % 2 != 0)
                continue;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, s * 0.007, 0, 2 * pi);
            cairo_fill(cr);
        }
    // Drops only the inner clip; the body clip set before save stays in force.
    cairo_restore(cr);

    cairo_new_path(cr);
    rounded_rectangle(cr, inset, inset, s - 2 * inset, s - 2 * inset, s * 0.05);
    set_colour(cr, gold);
    cairo_set_line_width(cr, s * 0.014);
    cairo_stroke(cr);
    const double inset2 = inset + s * 0.03;
    cairo_new_path(cr);
    rounded_rectangle(cr, inset2, inset2, s - 2 * inset2, s - 2 * inset2, s * 0.035);
    set_colour(cr, gold, 0.6);
    cairo_set_line_width(cr, s * 0.005);
    cairo_stroke(cr);

    // The medallion: a dark disc in a gold ring holding the feather emblem.
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s / 2, s * 0.25, 0, 2 * pi);
    // The disc is back_main taken toward black; fill_preserve keeps the circle for its gold ring.
    set_colour(cr, mix_colour(back, Colour{0, 0, 0}, 0.25));
    cairo_fill_preserve(cr);
    set_colour(cr, gold);
    cairo_set_line_width(cr, s * 0.016);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, s / 2, s / 2, s * 0.215, 0, 2 * pi);
    set_colour(cr, gold, 0.5);
    cairo_set_line_width(cr, s * 0.005);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, s / 2, s / 2);
    cairo_rotate(cr, pi / 5);
    // The feather is drawn in a frame centred on the medallion, turned by π/5 and scaled to 0.2 of
    // size.
    cairo_scale(cr, s * 0.2, s * 0.2);
    paint_feather(cr, gold, mix_colour(back, gold, 0.2), 0.045);
    cairo_restore(cr);

    // Four small gold diamonds in the corners of the frame.
    for (int corner = 0; corner < 4; ++corner) {
        // Corner 0 is top left, 1 top right, 2 bottom left, 3 bottom right: the remainder picks
        // the column, corner < 2 the row.
        const double cx = corner % 2 == 0 ? s * 0.19 : s * 0.81;
        const double cy = corner < 2 ? s * 0.19 : s * 0.81;
        const double r = s * 0.035;
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - r);
        cairo_line_to(cr, cx + r, cy);
        cairo_line_to(cr, cx, cy + r);
        cairo_line_to(cr, cx - r, cy);
        cairo_close_path(cr);
        set_colour(cr, gold);
        cairo_fill(cr);
    }
    return finish(cr, surface);
}

Artwork make_card_shadow(int size) {
    cairo_surface_t* surface = new_surface(size, size);
    cairo_t* cr = start(surface);
    // The margin of 0.045 × size is wider than the body's 0.02, so the sharp shape is smaller than
    // the card and the blur spreads it back toward the card's edge.
    const double margin = size * 0.045;
    cairo_new_path(cr);
    rounded_rectangle(cr, margin, margin, size - 2 * margin, size - 2 * margin, size * 0.09);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    Artwork sharp = finish(cr, surface);
    // Blur radius size/64 with a floor of 1: size 256 gives 4. finish has already thrown if the
    // sharp shape came out empty.
    return blurred_silhouette(sharp, std::max(1, size / 64), 0, 0, 0, 0.9);
}
