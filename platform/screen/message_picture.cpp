// The message box's picture: white behind the text, a grey strip below it holding the OK
// button, like the desktop's own dialogs. The text is wrapped at words to at most 600 pixels,
// each line centred; the box is as wide as the longest line needs.
#include "platform/screen/message_picture.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int margin = 24;          // left and right of the text
constexpr int text_top = 22;        // above the text
constexpr int text_bottom = 20;     // between the text and the button strip
constexpr int min_text_width = 240; // a short message still gets a box of usual size
constexpr int strip_height = 52;
constexpr int button_width = 96, button_height = 30;
constexpr int font_pixels = 15;

struct Rgb {
    double r, g, b;
};
constexpr Rgb text_colour{0.10, 0.10, 0.10};
constexpr Rgb strip_colour{0.94, 0.94, 0.94};
constexpr Rgb strip_line{0.85, 0.85, 0.85};
constexpr Rgb button_border{0.24, 0.50, 0.78};

void set(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

PangoLayout* make_layout(PangoContext* context, const std::string& text, int max_height) {
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, font_pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    pango_layout_set_width(layout, message_text_width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_height(layout, std::max(max_height, font_pixels) * PANGO_SCALE);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    return layout;
}

void rounded_box(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void draw_button(cairo_t* cr, PangoContext* context, const SDL_Rect& b, bool pressed) {
    rounded_box(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 4);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, b.y, 0, b.y + b.h);
    const double top = pressed ? 0.80 : 0.99, bottom = pressed ? 0.86 : 0.90;
    cairo_pattern_add_color_stop_rgb(fill, 0, top, top, top);
    cairo_pattern_add_color_stop_rgb(fill, 1, bottom, bottom, bottom);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    set(cr, button_border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    PangoLayout* label = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("Sans");
    pango_font_description_set_absolute_size(font, font_pixels * PANGO_SCALE);
    pango_layout_set_font_description(label, font);
    pango_font_description_free(font);
    pango_layout_set_text(label, "OK", -1);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(label, nullptr, &logical);
    set(cr, text_colour);
    cairo_move_to(cr, b.x + (b.w - logical.width) / 2.0 + (pressed ? 1 : 0),
                  b.y + (b.h - logical.height) / 2.0 + (pressed ? 1 : 0));
    pango_cairo_show_layout(cr, label);
    g_object_unref(label);
}

// Font files of Debian's font packages, added straight to the font map when the system's font
// configuration gives none that draws the message (an empty or broken configuration), so that
// the message saying so can still be read.
constexpr const char* known_font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/lato/Lato-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
};

// Adds the known font files to the font map; true when one of them was added.
bool add_known_fonts(PangoFontMap* fonts) {
    bool added = false;
    for (const char* file : known_font_files)
        if (FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file))) added = true;
    if (!added || !PANGO_IS_FC_FONT_MAP(fonts)) return false;
    pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fonts));
    return true;
}

// Whether the message shows a missing-glyph box in the font map as it is.
bool shows_boxes(PangoFontMap* fonts, const std::string& text) {
    PangoContext* context = pango_font_map_create_context(fonts);
    if (!context) return false;
    PangoLayout* layout = make_layout(context, text, 1000);
    const bool boxes = pango_layout_get_unknown_glyphs_count(layout) > 0;
    g_object_unref(layout);
    g_object_unref(context);
    return boxes;
}

} // namespace

bool draw_message_picture(const std::string& text, int max_text_height, bool pressed,
                          MessagePicture& out) {
    PangoFontMap* fonts = pango_cairo_font_map_get_default();
    if (fonts && shows_boxes(fonts, text)) add_known_fonts(fonts);
    PangoContext* context = fonts ? pango_font_map_create_context(fonts) : nullptr;
    if (!context) return false;
    pango_cairo_context_set_resolution(context, 96.0);
    PangoLayout* layout = make_layout(context, text, max_text_height);
    PangoRectangle logical;
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    // Lines centred in the width they need rather than in the 600 pixels they may have.
    const int used_width = std::clamp(logical.width, 1, message_text_width);
    pango_layout_set_width(layout, used_width * PANGO_SCALE);
    pango_layout_get_pixel_extents(layout, nullptr, &logical);

    MessagePicture p;
    p.lines = pango_layout_get_line_count(layout);
    p.unknown_glyphs = pango_layout_get_unknown_glyphs_count(layout);
    const int inner_width = std::max(used_width, min_text_width);
    p.width = inner_width + 2 * margin;
    p.text =
        SDL_Rect{margin + (inner_width - used_width) / 2, text_top, used_width, logical.height};
    const int strip_top = text_top + logical.height + text_bottom;
    p.height = strip_top + strip_height;
    p.button =
        SDL_Rect{(p.width - button_width) / 2, strip_top + (strip_height - button_height) / 2,
                 button_width, button_height};

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, p.width, p.height);
    bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        set(cr, strip_colour);
        cairo_rectangle(cr, 0, strip_top, p.width, strip_height);
        cairo_fill(cr);
        set(cr, strip_line);
        cairo_rectangle(cr, 0, strip_top, p.width, 1);
        cairo_fill(cr);
        set(cr, text_colour);
        cairo_move_to(cr, p.text.x - logical.x, p.text.y - logical.y);
        pango_cairo_show_layout(cr, layout);
        draw_button(cr, context, p.button, pressed);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
    }
    if (ok) {
        cairo_surface_flush(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        p.pixels.resize(static_cast<size_t>(p.width) * p.height);
        for (int y = 0; y < p.height; ++y)
            std::memcpy(p.pixels.data() + static_cast<size_t>(y) * p.width,
                        data + static_cast<size_t>(y) * stride, static_cast<size_t>(p.width) * 4);
        for (uint32_t& w : p.pixels) w |= 0xFF000000u;
        out = std::move(p);
    }
    cairo_surface_destroy(surface);
    g_object_unref(layout);
    g_object_unref(context);
    return ok;
}
