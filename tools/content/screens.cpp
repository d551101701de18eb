// Full-screen pictures. All three share the dark green table of the board so the game moves
// from screen to screen without a jump in colour; the logo alone has its own dusk sky.
#include "tools/content/screens.h"

#include "tools/content/cards.h"
#include "tools/content/style.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <numbers>

namespace {

// All three pictures share this size; the table's gradients, lattice and feather positions are
// laid out in these pixel coordinates.
constexpr int screen_w = 1920, screen_h = 1080;
using std::numbers::pi;

// Returns a reference into the map, so it stays valid for as long as the caller's PictureTexts
// does. That covers its use inside the drawing lambdas, which run within draw_artwork's call. A
// missing key throws ContentError naming the kind of entry and the key.
const std::string& lookup(const std::map<std::string, std::string>& map, const std::string& key,
                          const char* what) {
    const auto found = map.find(key);
    if (found == map.end())
        throw ContentError(std::string("the pictures recipe has no ") + what + " \"" + key + "\"");
    return found->second;
}

// The felt of the table: a soft light in the middle fading to dark edges, with faint feathers.
void paint_table(cairo_t* cr, const Palette& palette, double brightness) {
    const Colour centre = palette_colour(palette, "felt_centre");
    const Colour edge = palette_colour(palette, "felt_edge");
    // The lit centre is the felt centre moved toward white by brightness: 0.04 for the board and
    // 0.10 for the title screen.
    const Colour lit = mix_colour(centre, Colour{255, 255, 255}, brightness);
    // The inner circle (radius 60) sits a little above the middle at y = 453.6; the outer one
    // (radius 1180) is centred. It reaches past the corners, which lie about 1101 pixels from the
    // centre, so the edge colour is only nearly reached there.
    cairo_pattern_t* felt = cairo_pattern_create_radial(screen_w * 0.5, screen_h * 0.42, 60,
                                                        screen_w * 0.5, screen_h * 0.5, 1180);
    cairo_pattern_add_color_stop_rgb(felt, 0, lit.red / 255.0, lit.green / 255.0, lit.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(felt, 0.55, centre.red / 255.0, centre.green / 255.0,
                                     centre.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(felt, 1, edge.red / 255.0, edge.green / 255.0,
                                     edge.blue / 255.0);
    cairo_set_source(cr, felt);
    cairo_paint(cr);
    cairo_pattern_destroy(felt);

    // A faint woven lattice, like the cloth of a card table.
    cairo_set_line_width(cr, 1.5);
    // Only 2.5 % white, so the lattice reads as texture rather than lines.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.025);
    // d starts a full screen height left of the picture, so diagonals that begin off-screen still
    // cross it. Each step adds one down-right and one up-right line, giving a diamond lattice 48
    // pixels apart, stroked at once below.
    for (int d = -screen_h; d < screen_w + screen_h; d += 48) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + screen_h, screen_h);
        cairo_move_to(cr, d, screen_h);
        cairo_line_to(cr, d + screen_h, 0);
    }
    cairo_stroke(cr);

    // Two large pale quills in the side margins, which stay free of cards on wide screens.
    const double feathers[][4] = {{125, 560, 330, 0.30}, {1795, 540, -330, -0.30}};
    for (const auto& f : feathers) {
        cairo_save(cr);
        cairo_translate(cr, f[0], f[1]);
        cairo_rotate(cr, f[3]);
        cairo_scale(cr, f[2], std::fabs(f[2]));
        // Drawing into a group first lets the fill, outline and barbs be blended at 8 % as one
        // image, so their overlaps do not build up darker spots.
        cairo_push_group(cr);
        paint_feather(cr, Colour{255, 250, 220}, Colour{20, 60, 40}, 0.012);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.08);
        cairo_restore(cr);
    }
}

// Clear within 500 pixels of the centre, shading to black at strength opacity by 1150 pixels.
void vignette(cairo_t* cr, double strength) {
    cairo_pattern_t* shade = cairo_pattern_create_radial(screen_w * 0.5, screen_h * 0.5, 500,
                                                         screen_w * 0.5, screen_h * 0.5, 1150);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, strength);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
}

// The caller owns the returned layout and must g_object_unref it. letter_spacing is given in
// points and converted to Pango units. The layout keeps its own reference to the attribute list,
// so unreffing it here is balanced.
PangoLayout* text_layout(cairo_t* cr, const std::string& text, const std::string& font,
                         double letter_spacing) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* description = pango_font_description_from_string(font.c_str());
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    if (letter_spacing != 0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes,
                               pango_attr_letter_spacing_new(int(letter_spacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text.c_str(), -1);
    return layout;
}

// Moves to where the layout's ink is centred on (cx, cy); returns the ink rectangle.
PangoRectangle centre_layout(cairo_t* cr, PangoLayout* layout, double cx, double cy) {
    // Ink extents are used rather than logical ones, so the visible glyphs are centred rather than
    // the line box. ink.x and ink.y are offsets from the layout origin. For example, ink.x = 4 and
    // width 200 at cx = 960 put the origin at x = 856.
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    cairo_move_to(cr, cx - ink.x - ink.width / 2.0, cy - ink.y - ink.height / 2.0);
    return ink;
}

} // namespace

// text and font lines store VALUE under NAME, and a repeated name keeps the last value. title_card
// lines are kept in order, which is also their drawing order, so later cards lie on top.
PictureTexts read_picture_texts(const std::string& path) {
    PictureTexts result;
    for (const RecipeLine& line : read_recipe(path)) {
        const std::string& what = line.words[0];
        if (what == "text" || what == "font") {
            if (line.words.size() != 3)
                throw recipe_error(line, "expected: " + what + " NAME \"VALUE\"");
            (what == "text" ? result.texts : result.fonts)[line.words[1]] = line.words[2];
        } else if (what == "title_card") {
            if (line.words.size() != 6)
                throw recipe_error(line, "expected: title_card CARD X Y SIZE DEGREES");
            result.title_cards.push_back({integer_word(line, 1, 1, 24), number_word(line, 2),
                                          number_word(line, 3), number_word(line, 4),
                                          number_word(line, 5)});
            // Checked after the push, so the error still names the offending line.
            if (result.title_cards.back().size < 16 || result.title_cards.back().size > 600)
                throw recipe_error(line, "a title card's size must be from 16 to 600");
        } else {
            throw recipe_error(line,
                               "unknown instruction \"" + what + "\" (use text, font, title_card)");
        }
    }
    return result;
}

Artwork make_background(const Palette& palette) {
    return draw_artwork(screen_w, screen_h, [&](cairo_t* cr) {
        paint_table(cr, palette, 0.04);
        vignette(cr, 0.35);
    });
}

// Card faces are rendered before drawing, one per placement, at the size truncated to whole
// pixels. One shadow at 256 pixels is rendered once and scaled to each card.
Artwork make_title(const Palette& palette, const PictureTexts& texts,
                   const std::vector<CardRecipe>& cards) {
    const std::string& title = lookup(texts.texts, "title", "text");
    const std::string& font = lookup(texts.fonts, "title", "font");
    const Colour gold = palette_colour(palette, "title_gold");
    const Colour gold_deep = palette_colour(palette, "title_gold_deep");
    const Colour outline = palette_colour(palette, "title_outline");
    std::vector<Artwork> faces;
    for (const auto& placed : texts.title_cards) {
        // Placements number cards from 1, so card N is cards[N - 1].
        if (placed.card > int(cards.size()))
            throw ContentError("the pictures recipe places card " + std::to_string(placed.card) +
                               ", but there are only " + std::to_string(cards.size()) + " cards");
        faces.push_back(make_card_face(cards[placed.card - 1], palette, int(placed.size)));
    }
    const Artwork shadow = make_card_shadow(256);
    return draw_artwork(screen_w, screen_h, [&](cairo_t* cr) {
        paint_table(cr, palette, 0.10);
        // faces[i] belongs to title_cards[i], since both were built in the same order.
        for (size_t i = 0; i < faces.size(); ++i) {
            const auto& placed = texts.title_cards[i];
            cairo_surface_t* face = surface_from_picture(faces[i]);
            cairo_surface_t* soft = surface_from_picture(shadow);
            cairo_save(cr);
            // The origin moves to the card's centre before rotating, so each card turns about its
            // centre.
            cairo_translate(cr, placed.x, placed.y);
            cairo_rotate(cr, placed.degrees * pi / 180);
            cairo_save(cr);
            // The shadow sits 8 pixels right and 10 down in the card's rotated frame and is scaled
            // from 256 to the card's size; a 200-pixel card uses 0.78125.
            cairo_translate(cr, -placed.size / 2 + 8, -placed.size / 2 + 10);
            cairo_scale(cr, placed.size / 256, placed.size / 256);
            cairo_set_source_surface(cr, soft, 0, 0);
            cairo_paint_with_alpha(cr, 0.55);
            cairo_restore(cr);
            cairo_set_source_surface(cr, face, -placed.size / 2, -placed.size / 2);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(face);
            cairo_surface_destroy(soft);
        }
        // Applied after the cards and before the name, so the cards are shaded toward the edges
        // while the title stays at full brightness.
        vignette(cr, 0.3);

        // A glow behind the name, then the feather, then the name in gold with a dark rim.
        cairo_pattern_t* glow = cairo_pattern_create_radial(960, 520, 40, 960, 520, 620);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.22);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.7, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);

        // The quill rests with its tip just after the last letter, as if it had written it.
        const double quill = 230, turn = 0.42;
        const double tip_x = 1545, tip_y = 630;
        cairo_save(cr);
        // The translation is chosen so that feather point (0, 1), the lower end of the shaft,
        // lands on (tip_x, tip_y): rotating (0, 230) by 0.42 gives about (-93.8, 210.0), which
        // cancels the offset (+93.8, -210.0).
        cairo_translate(cr, tip_x + quill * std::sin(turn), tip_y - quill * std::cos(turn));
        cairo_rotate(cr, turn);
        cairo_scale(cr, quill, quill);
        cairo_save(cr);
        // The drop shadow is the same outline moved by 0.05 and 0.04 feather units (about 11.5 and
        // 9.2 pixels before rotation) and filled at 30 % black beneath the feather.
        cairo_translate(cr, 0.05, 0.04);
        cairo_new_path(cr);
        feather_path(cr);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        cairo_restore(cr);
        paint_feather(cr, Colour{250, 244, 226}, Colour{120, 100, 80}, 0.02);
        cairo_restore(cr);

        PangoLayout* layout = text_layout(cr, title, font, 0);
        const PangoRectangle ink = centre_layout(cr, layout, 960, 520);
        double x, y;
        // The origin that centre_layout chose is read back so the shadow can be offset from it and
        // the name drawn exactly on it.
        cairo_get_current_point(cr, &x, &y);
        // Clears the current point left by centre_layout, so no stray line joins the shadow's
        // outline.
        cairo_new_path(cr);
        cairo_move_to(cr, x + 10, y + 14);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
        cairo_fill(cr);
        cairo_move_to(cr, x, y);
        pango_cairo_layout_path(cr, layout);
        set_colour(cr, outline);
        cairo_set_line_width(cr, 14);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The 14-pixel stroke is half outside and half inside the glyphs. The gold fill then
        // covers the inner half, leaving a 7-pixel dark rim. The preserve calls keep the path for
        // the fill and then for the thin white edge.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* fill =
            linear_gradient(0, y + ink.y, 0, y + ink.y + ink.height, gold, gold_deep);
        cairo_set_source(cr, fill);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(fill);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        g_object_unref(layout);

        // A thin ornamental rule under the name.
        const double rule_y = 520 + ink.height / 2.0 + 50;
        // Gold that fades to transparent at both ends of an 800-pixel bar centred on x = 960.
        cairo_pattern_t* rule = cairo_pattern_create_linear(560, 0, 1360, 0);
        cairo_pattern_add_color_stop_rgba(rule, 0, gold.red / 255.0, gold.green / 255.0,
                                          gold.blue / 255.0, 0);
        cairo_pattern_add_color_stop_rgba(rule, 0.5, gold.red / 255.0, gold.green / 255.0,
                                          gold.blue / 255.0, 0.9);
        cairo_pattern_add_color_stop_rgba(rule, 1, gold.red / 255.0, gold.green / 255.0,
                                          gold.blue / 255.0, 0);
        cairo_set_source(cr, rule);
        cairo_rectangle(cr, 560, rule_y, 800, 3);
        cairo_fill(cr);
        cairo_pattern_destroy(rule);
        // side -1 and 1 give two small triangles pointing outward from the centre, at x = 960 ± 14
        // to ± 30, flanking the dot drawn next.
        for (int side = -1; side <= 1; side += 2) {
            cairo_new_path(cr);
            cairo_move_to(cr, 960 + side * 30, rule_y + 1.5);
            cairo_line_to(cr, 960 + side * 14, rule_y - 8);
            cairo_line_to(cr, 960 + side * 14, rule_y + 11);
            cairo_close_path(cr);
            set_colour(cr, gold);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, 960, rule_y + 1.5, 7, 0, 2 * pi);
        set_colour(cr, gold);
        cairo_fill(cr);
    });
}

Artwork make_studio_logo(const Palette& palette, const PictureTexts& texts) {
    const Colour top = palette_colour(palette, "dusk_top");
    const Colour middle = palette_colour(palette, "dusk_middle");
    const Colour glow = palette_colour(palette, "dusk_glow");
    const Colour sun = palette_colour(palette, "dusk_sun");
    const Colour ground = palette_colour(palette, "dusk_ground");
    const Colour ink = palette_colour(palette, "dusk_text");
    const std::string& name = lookup(texts.texts, "studio", "text");
    const std::string& line = lookup(texts.texts, "studio_line", "text");
    const std::string& name_font = lookup(texts.fonts, "studio", "font");
    const std::string& line_font = lookup(texts.fonts, "studio_line", "font");
    return draw_artwork(screen_w, screen_h, [&](cairo_t* cr) {
        // The sky fills everything above y = 600, and the water fills everything below.
        const double horizon = 600, sun_x = 960, sun_r = 170;
        cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, horizon);
        cairo_pattern_add_color_stop_rgb(sky, 0, top.red / 255.0, top.green / 255.0,
                                         top.blue / 255.0);
        cairo_pattern_add_color_stop_rgb(sky, 0.62, middle.red / 255.0, middle.green / 255.0,
                                         middle.blue / 255.0);
        cairo_pattern_add_color_stop_rgb(sky, 1, glow.red / 255.0, glow.green / 255.0,
                                         glow.blue / 255.0);
        cairo_set_source(cr, sky);
        cairo_rectangle(cr, 0, 0, screen_w, horizon);
        cairo_fill(cr);
        cairo_pattern_destroy(sky);

        // A few quiet stars high in the sky, placed by a fixed sequence.
        uint32_t seed = 1234567;
        for (int i = 0; i < 90; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const double x = (seed >> 8) % screen_w;
            seed = seed * 1664525u + 1013904223u;
            const double y = (seed >> 8) % 380;
            seed = seed * 1664525u + 1013904223u;
            // Three draws per star give x across the width, y in the top 380 pixels, and a radius
            // from 0.8 to 0.8 + 99 / 60 = 2.45.
            const double r = 0.8 + ((seed >> 8) % 100) / 60.0;
            cairo_new_path(cr);
            cairo_arc(cr, x, y, r, 0, 2 * pi);
            // Stars fade from 0.75 opacity at the top to 0.25 at y = 380.
            cairo_set_source_rgba(cr, 1, 0.97, 0.9, 0.25 + 0.5 * (1 - y / 380));
            cairo_fill(cr);
        }

        // The setting sun, cut by bands that widen toward the horizon.
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, screen_w, horizon);
        // Clipping to the sky keeps the halo and the sun from spilling below the horizon.
        cairo_clip(cr);
        // The halo fades from 0.45 opacity at the sun's rim to none at 3.2 times its radius, which
        // is 544 pixels.
        cairo_pattern_t* halo =
            cairo_pattern_create_radial(sun_x, horizon, sun_r, sun_x, horizon, sun_r * 3.2);
        cairo_pattern_add_color_stop_rgba(halo, 0, sun.red / 255.0, sun.green / 255.0,
                                          sun.blue / 255.0, 0.45);
        cairo_pattern_add_color_stop_rgba(halo, 1, sun.red / 255.0, sun.green / 255.0,
                                          sun.blue / 255.0, 0);
        cairo_set_source(cr, halo);
        cairo_paint(cr);
        cairo_pattern_destroy(halo);
        cairo_new_path(cr);
        // In Cairo's downward y, the arc from pi to 2 pi runs over the top, so this is the upper
        // half-disc sitting on the horizon.
        cairo_arc(cr, sun_x, horizon, sun_r, pi, 2 * pi);
        cairo_close_path(cr);
        cairo_pattern_t* disc = linear_gradient(0, horizon - sun_r, 0, horizon, sun, glow);
        cairo_set_source(cr, disc);
        cairo_fill(cr);
        cairo_pattern_destroy(disc);
        cairo_new_path(cr);
        // This clip is one pixel wider than the disc to cover its anti-aliased edge, and it
        // intersects with the sky clip still in force.
        cairo_arc(cr, sun_x, horizon, sun_r + 1, pi, 2 * pi);
        cairo_close_path(cr);
        cairo_clip(cr);
        for (int band = 0; band < 5; ++band) {
            // Bands sit at y = 582, 556, 530, 504 and 478 with heights 10, 8.2, 6.4, 4.6 and 2.8,
            // so they are thickest near the horizon. They are added to one path and filled once.
            const double y = horizon - 18 - band * 26, h = 10 - band * 1.8;
            cairo_rectangle(cr, sun_x - sun_r, y, 2 * sun_r, h);
        }
        // The cuts are filled with the sky's own colours, so they read as gaps through the sun.
        cairo_pattern_t* cut = linear_gradient(0, horizon - 140, 0, horizon, middle, glow);
        cairo_set_source(cr, cut);
        cairo_fill(cr);
        cairo_pattern_destroy(cut);
        // Removes both clips before the wind and water are drawn.
        cairo_restore(cr);

        // Wind lines sweeping across the sun: the "wend" of the name.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Each row is start x, y, end x and line width. Each line is an S-curve from start to end
        // that finishes in a hook curling upward.
        const double winds[][4] = {{600, 470, 1250, 5}, {760, 540, 1400, 3.5}};
        for (const auto& w : winds) {
            cairo_new_path(cr);
            cairo_move_to(cr, w[0], w[1]);
            cairo_curve_to(cr, w[0] + 200, w[1] - 40, w[2] - 200, w[1] + 40, w[2], w[1] - 10);
            cairo_curve_to(cr, w[2] + 40, w[1] - 14, w[2] + 40, w[1] - 60, w[2] + 5, w[1] - 56);
            set_colour(cr, ink, 0.75);
            cairo_set_line_width(cr, w[3]);
            cairo_stroke(cr);
        }

        // Still water below the horizon with the sun's reflection.
        cairo_pattern_t* water =
            linear_gradient(0, horizon, 0, screen_h, mix_colour(ground, middle, 0.4), ground);
        cairo_set_source(cr, water);
        cairo_rectangle(cr, 0, horizon, screen_w, screen_h - horizon);
        cairo_fill(cr);
        cairo_pattern_destroy(water);
        // Seven 4-pixel bars from y = 610, 14 pixels apart. Their half width shrinks by 12 % of
        // 170 per step (170, 149.6, and so on down to 47.6) and their opacity falls from 0.55 to
        // 0.13.
        for (int i = 0; i < 7; ++i) {
            const double y = horizon + 10 + i * 14, half = sun_r * (1.0 - i * 0.12);
            cairo_rectangle(cr, sun_x - half, y, 2 * half, 4);
            set_colour(cr, sun, 0.55 - i * 0.07);
            cairo_fill(cr);
        }

        // The two lines use 6 and 22 points of letter spacing; the subtitle is spaced wide.
        PangoLayout* title = text_layout(cr, name, name_font, 6);
        centre_layout(cr, title, 960, 820);
        set_colour(cr, ink);
        pango_cairo_show_layout(cr, title);
        g_object_unref(title);
        PangoLayout* subtitle = text_layout(cr, line, line_font, 22);
        centre_layout(cr, subtitle, 960, 935);
        set_colour(cr, sun);
        pango_cairo_show_layout(cr, subtitle);
        g_object_unref(subtitle);
    });
}
