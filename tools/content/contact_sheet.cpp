// Laying out the contact sheet.
#include "tools/content/contact_sheet.h"

#include "tools/content/recipe.h"
#include "tools/content/style.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace {

// Three 640 × 360 screens side by side at x = 30, 690 and 1350, and below y = 440 the board, the
// dialog, the celebration and the small pieces.
constexpr int sheet_w = 2020, sheet_h = 1010;
// Eight 110 px cards on a 115 px pitch plus a 5 px border: 925 × 465.
constexpr int board_w = 8 * 115 + 5, board_h = 4 * 115 + 5;

// The first item with that name and a picture wins; items whose art is null are passed over, and a
// missing picture is reported by name.
const Artwork& find(const std::vector<SheetItem>& items, const std::string& name) {
    for (const SheetItem& item : items)
        if (item.name == name && item.art) return *item.art;
    throw ContentError("the contact sheet misses the picture " + name);
}

void label(cairo_t* cr, const std::string& text, double x, double y) {
    // Each label makes its own layout and font description and frees both before returning, so
    // labels share no state besides cr.
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 15px");
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), -1);
    cairo_move_to(cr, x, y);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.88);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// Paints the picture scaled into a w × h box at (x, y); smooth unless pixelated is asked for.
void place(cairo_t* cr, const Artwork& art, double x, double y, double w, double h,
           bool pixelated = false) {
    cairo_surface_t* surface = surface_from_picture(art);
    if (!surface) throw ContentError("the contact sheet could not copy a picture (out of memory?)");
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // Scales width and height apart so the picture fills the box; its aspect is not kept when the
    // box has another shape.
    cairo_scale(cr, w / art.width, h / art.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // The filter is set on the pattern that set_source_surface just installed; nearest keeps the
    // hard pixels of the 20 px pieces shown at twice their size.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             pixelated ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

// The board as the game lays it out on a 1280 × 720 screen, its top-left corner at (bx, by):
// the 24 faces in three rows and a row of backs, 110 px cards 5 px apart, each on its shadow.
void paint_board(cairo_t* cr, const std::vector<SheetItem>& items, double bx, double by) {
    place(cr, find(items, "background.png"), bx, by, board_w, board_h);
    for (int n = 0; n < 24; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "card%02d.png", n + 1);
        // Row n / 8 and column n % 8: card 10 (n = 9) sits at (bx + 120, by + 120). Its shadow
        // goes 3 px lower and further right and is painted first, so the card covers most of it.
        const double x = bx + 5 + (n % 8) * 115, y = by + 5 + (n / 8) * 115;
        place(cr, find(items, "shadow.png"), x + 3, y + 3, 110, 110);
        place(cr, find(items, name), x, y, 110, 110);
    }
    for (int n = 0; n < 8; ++n) {
        // The backs fill the fourth row, below the three rows of faces.
        const double x = bx + 5 + n * 115, y = by + 5 + 3 * 115;
        place(cr, find(items, "shadow.png"), x + 3, y + 3, 110, 110);
        place(cr, find(items, "back.png"), x, y, 110, 110);
    }
}

} // namespace

Artwork make_deck_sheet(const std::vector<SheetItem>& items, const std::string& title) {
    // A 30 px margin on each side plus room for the title above and the note below: 985 × 575.
    return draw_artwork(board_w + 60, board_h + 110, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.18);
        cairo_paint(cr);
        label(cr, title, 30, 20);
        paint_board(cr, items, 30, 56);
        label(cr, "card01 … card24 with the back and shadow at 110 px, as on a 1280 × 720 screen",
              30, 56 + board_h + 12);
    });
}

Artwork make_contact_sheet(const std::vector<SheetItem>& items) {
    return draw_artwork(sheet_w, sheet_h, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.16, 0.17, 0.18);
        cairo_paint(cr);
        const char* screens[] = {"dgs.png", "title.png", "background.png"};
        for (int i = 0; i < 3; ++i) {
            place(cr, find(items, screens[i]), 30 + i * 660, 30, 640, 360);
            label(cr, screens[i], 30 + i * 660, 396);
        }
        // The board takes 925 × 465 from (30, 440), so its note at y = 910 sits just below it.
        const double bx = 30, by = 440;
        paint_board(cr, items, bx, by);
        label(cr, "card01 … card24, back.png and shadow.png at 110 px, as on a 1280 × 720 screen",
              bx, by + 470);

        // The dialog box with its shadow, divider, arrows and check boxes as the settings show
        // them.
        const double mx = 990, my = 440, scale = 0.62;
        // The 640 px dialog is shown at 0.62, 396.8 px a side, on a patch of the background.
        place(cr, find(items, "background.png"), mx - 20, my - 10, 460, 440);
        place(cr, find(items, "menushadow.png"), mx + 3, my + 3, 640 * scale, 640 * scale);
        place(cr, find(items, "menu.png"), mx, my, 640 * scale, 640 * scale);
        const Artwork& divider = find(items, "gradient.png");
        // The divider is centred across the scaled box and lowered 216 box pixels; a 440 px
        // divider starts 62 px in.
        place(cr, divider, mx + (640 - divider.width) / 2.0 * scale, my + 216 * scale,
              divider.width * scale, divider.height * scale);
        const char* pieces[] = {"left.png",      "right.png", "left off.png",
                                "right off.png", "box.png",   "boxx.png"};
        // Six 20 px pieces at 40 px each, 50 px apart, drawn pixelated.
        for (int i = 0; i < 6; ++i)
            place(cr, find(items, pieces[i]), mx + 60 + i * 50, my + 250, 40, 40, true);
        label(cr, "menu.png, menushadow.png, gradient.png;", mx - 20, my + 434);
        label(cr, "arrows and check boxes ×2", mx - 20, my + 454);

        const Artwork& well = find(items, "well done.png");
        const double wx = 1470, wy = 440, ws = 0.8;
        // The backdrop is 10 px larger on each side than the celebration shown at 0.8, so its
        // transparent parts show over the game's background.
        place(cr, find(items, "background.png"), wx - 10, wy - 10, well.width * ws + 20,
              well.height * ws + 20);
        place(cr, find(items, "well done shadow.png"), wx + 3, wy + 3, well.width * ws,
              well.height * ws);
        place(cr, well, wx, wy, well.width * ws, well.height * ws);
        label(cr, "well done.png with its shadow", wx, wy + well.height * ws + 14);

        place(cr, find(items, "pointer.png"), 1480, 880, 64, 64, true);
        label(cr, "pointer.png ×2", 1480, 950);
        place(cr, find(items, "quillora-icon.png"), 1640, 850, 110, 110);
        label(cr, "quillora-icon.png", 1640, 966);
    });
}

Artwork greyscale(const Artwork& art) {
    Artwork grey = art;
    // Only the three colour bytes change; alpha is kept. Pure red 255 becomes round(0.299 × 255) =
    // 76 in each channel.
    for (size_t i = 0; i < grey.rgba.size(); i += 4) {
        const double luma =
            0.299 * grey.rgba[i] + 0.587 * grey.rgba[i + 1] + 0.114 * grey.rgba[i + 2];
        const uint8_t v = uint8_t(std::lround(luma));
        grey.rgba[i] = grey.rgba[i + 1] = grey.rgba[i + 2] = v;
    }
    return grey;
}
