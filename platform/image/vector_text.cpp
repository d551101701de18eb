// Fonts and vector text through Pango and Cairo. Each drawing call renders into a scratch Cairo
// surface the size of the text's extent (clipped to the image), then composites it over the
// image's straight-alpha pixels with source-over; pixels the text does not touch keep their
// exact values. Glyph positions and metrics are unhinted, so widths are the typographic advances.
#include "platform/image/vector_text.h"
#include "platform/image/font_faces.h"
#include "platform/image/image_table.h"
#include "platform/util/numbered_table.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr double font_dpi = 96.0;

struct Font {
    PangoFontDescription* description = nullptr;
    int flags = 0;
    int pixels = 0;
    Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font() {
        if (description) pango_font_description_free(description);
    }
};

struct VectorState {
    intptr_t target = 0;        // image being drawn on, 0 outside a begin/end pair
    const Font* font = nullptr; // current font, kept across drawings
    uint32_t colour = 0xFF000000u;
    double x = 0.0, y = 0.0;
};

struct TextState {
    NumberedTable<Font> fonts;
    PangoContext* smooth = nullptr; // grey-scale anti-aliasing
    PangoContext* sharp = nullptr;  // no anti-aliasing, for fonts without the quality flag
    VectorState vector;
};

TextState text_state;

PangoContext* make_context(cairo_antialias_t antialias) {
    PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
    if (!context) return nullptr;
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, antialias);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, font_dpi);
    pango_context_set_round_glyph_positions(context, FALSE);
    return context;
}

PangoContext* context_for(const Font& font) {
    bool smooth = font.flags & font_high_quality;
    PangoContext*& context = smooth ? text_state.smooth : text_state.sharp;
    if (!context) context = make_context(smooth ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    return context;
}

// A layout of the text in the font; invalid UTF-8 is shown with replacement characters.
PangoLayout* make_layout(const Font& font, const std::string& text, bool single_line) {
    PangoContext* context = context_for(font);
    if (!context) return nullptr;
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, font.description);
    pango_layout_set_single_paragraph_mode(layout, single_line);
    if (font.flags & (font_underline | font_strike_out)) {
        PangoAttrList* attributes = pango_attr_list_new();
        if (font.flags & font_underline)
            pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        if (font.flags & font_strike_out)
            pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    return layout;
}

double to_pixels(int pango_units) {
    return double(pango_units) / PANGO_SCALE;
}

// Paragraphs break at words, and inside a word only where one word is wider than the line.
void wrap_layout(PangoLayout* layout, double width) {
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

// Integer pixel rectangle, half-open.
struct Area {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// The rectangle x0..x1 by y0..y1 cut to the clip box (cx0 < cx1, cy0 < cy1, inside the image).
// Every edge is clamped to the box before it becomes an integer, so a cursor far beyond the int
// range, or not a number, gives an empty area instead of an overflow.
Area clip_area(double x0, double y0, double x1, double y1, double cx0, double cy0, double cx1,
               double cy1) {
    auto inside = [](double v, double low, double high) {
        return std::isnan(v) ? low : std::clamp(v, low, high);
    };
    Area a;
    a.x0 = int(std::floor(inside(x0, cx0, cx1)));
    a.y0 = int(std::floor(inside(y0, cy0, cy1)));
    a.x1 = int(std::ceil(inside(x1, cx0, cx1)));
    a.y1 = int(std::ceil(inside(y1, cy0, cy1)));
    return a;
}

// One straight-alpha channel after source-over: the source's share plus the destination's.
uint32_t blend_channel(double source_share, double dest, double dest_weight) {
    double v = source_share + dest * dest_weight;
    return uint32_t(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
}

// Source-over of a premultiplied Cairo surface onto straight-alpha picture pixels at area's origin.
void composite(cairo_surface_t* surface, Picture& picture, const Area& area) {
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = area.y0; y < area.y1; ++y) {
        const uint32_t* row =
            reinterpret_cast<const uint32_t*>(data + size_t(y - area.y0) * size_t(stride));
        uint32_t* dst = picture.pixels.data() + size_t(y) * size_t(picture.width);
        for (int x = area.x0; x < area.x1; ++x) {
            uint32_t s = row[x - area.x0];
            uint32_t sa = s >> 24;
            if (sa == 0) continue;
            uint32_t d = dst[x];
            double da = picture.depth == 24 ? 255.0 : double(d >> 24);
            double keep = da * (255.0 - sa) / 255.0; // share of the destination that shows
            double oa = sa + keep;
            double w = keep / oa;
            double sw = 255.0 / oa;
            uint32_t r = blend_channel(((s >> 16) & 255) * sw, d & 255, w);
            uint32_t g = blend_channel(((s >> 8) & 255) * sw, (d >> 8) & 255, w);
            uint32_t b = blend_channel((s & 255) * sw, (d >> 16) & 255, w);
            uint32_t a =
                picture.depth == 24 ? 255u : uint32_t(std::min(255.0, std::floor(oa + 0.5)));
            dst[x] = r | g << 8 | b << 16 | a << 24;
        }
    }
}

// Renders the layout with its top-left at (x, y), clipped to `box` (image pixels), onto the
// current target.
void render_layout(PangoLayout* layout, double x, double y, double bx0, double by0, double bx1,
                   double by1) {
    Picture* picture = image_at_handle(text_state.vector.target);
    if (!picture) return;
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    // Anti-aliasing may reach a pixel beyond the ink box on each side.
    double x0 = x + to_pixels(std::min(ink.x, logical.x)) - 1;
    double y0 = y + to_pixels(std::min(ink.y, logical.y)) - 1;
    double x1 = x + to_pixels(std::max(ink.x + ink.width, logical.x + logical.width)) + 1;
    double y1 = y + to_pixels(std::max(ink.y + ink.height, logical.y + logical.height)) + 1;
    bx0 = std::max(bx0, 0.0);
    by0 = std::max(by0, 0.0);
    bx1 = std::min(bx1, double(picture->width));
    by1 = std::min(by1, double(picture->height));
    if (!(bx0 < bx1) || !(by0 < by1)) return; // also a box at a cursor that is not a number
    Area area = clip_area(x0, y0, x1, y1, bx0, by0, bx1, by1);
    if (area.empty()) return;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, area.x1 - area.x0, area.y1 - area.y0);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_translate(cr, -area.x0, -area.y0);
    cairo_rectangle(cr, bx0, by0, bx1 - bx0, by1 - by0);
    cairo_clip(cr);
    uint32_t c = text_state.vector.colour;
    cairo_set_source_rgba(cr, (c & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                          ((c >> 16) & 255) / 255.0, (c >> 24) / 255.0);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    if (ok) composite(surface, *picture, area);
    cairo_surface_destroy(surface);
}

// The number a loading call stores under, with the font it held freed (and no longer current);
// -1 for a number no font may have.
int claim_font_number(int font) {
    int number = text_state.fonts.pick(font);
    if (number < 0) return -1;
    if (text_state.vector.font && text_state.vector.font == text_state.fonts.find(number))
        text_state.vector.font = nullptr;
    text_state.fonts.erase(number);
    return number;
}

// Makes the font under the claimed number; the result of load_font.
int make_font(int font, int number, const std::string& face, int points, int flags) {
    auto record = std::make_unique<Font>();
    record->flags = flags;
    record->pixels = int(std::lround(points * font_dpi / 72.0));
    record->description = pango_font_description_new();
    if (!record->description) return 0;
    // A missing face takes its stand-in where it has one, else fontconfig's closest match.
    const std::string family = face.empty() ? "Sans" : installed_face(face);
    pango_font_description_set_family(record->description, family.c_str());
    pango_font_description_set_weight(record->description,
                                      flags & font_bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(record->description,
                                     flags & font_italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_absolute_size(record->description, record->pixels * PANGO_SCALE);
    return text_state.fonts.put(font, number, std::move(record));
}

const Font* font_at_handle(intptr_t handle) {
    const Font* font = reinterpret_cast<const Font*>(handle);
    return handle != 0 && text_state.fonts.number_of(font) >= 0 ? font : nullptr;
}

} // namespace

int load_font(int font, const std::string& face, int points, int flags) {
    int number = claim_font_number(font);
    if (number < 0 || points <= 0 || points > 4096) return 0;
    try {
        return make_font(font, number, face, points, flags);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

intptr_t font_handle(int font) {
    return reinterpret_cast<intptr_t>(text_state.fonts.find(font));
}

int font_pixel_size(int font) {
    const Font* found = text_state.fonts.find(font);
    return found ? found->pixels : 0;
}

int begin_vector_drawing(intptr_t target) {
    if (!image_at_handle(target)) return 0;
    text_state.vector.target = target;
    text_state.vector.colour = 0xFF000000u;
    text_state.vector.x = 0.0;
    text_state.vector.y = 0.0;
    return 1;
}

void set_vector_font(intptr_t font) {
    if (const Font* f = font_at_handle(font)) text_state.vector.font = f;
}

void set_vector_colour(uint32_t rgba) {
    text_state.vector.colour = rgba;
}

void move_vector_cursor(double x, double y) {
    text_state.vector.x = x;
    text_state.vector.y = y;
}

double vector_text_width(const std::string& text) {
    const Font* font = text_state.vector.font;
    if (!font || text.empty()) return 0.0;
    PangoLayout* layout = make_layout(*font, text, true);
    if (!layout) return 0.0;
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return to_pixels(logical.width);
}

int font_draws_text(int font, const std::string& text) {
    const Font* found = text_state.fonts.find(font);
    if (!found) return 0;
    PangoLayout* layout = make_layout(*found, text, true);
    if (!layout) return 0;
    const int unknown = pango_layout_get_unknown_glyphs_count(layout);
    g_object_unref(layout);
    return unknown == 0 ? 1 : 0;
}

void draw_vector_text(const std::string& text) {
    VectorState& v = text_state.vector;
    if (!v.font || text.empty() || !image_at_handle(v.target)) return;
    PangoLayout* layout = make_layout(*v.font, text, true);
    if (!layout) return;
    render_layout(layout, v.x, v.y, 0.0, 0.0, HUGE_VAL, HUGE_VAL);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    v.x += to_pixels(logical.width);
}

int vector_text_ink(const std::string& text, double width, double& top, double& bottom) {
    const Font* font = text_state.vector.font;
    if (!font || text.empty() || width > 1e6) return 0;
    bool paragraph = width > 0.0;
    PangoLayout* layout = make_layout(*font, text, !paragraph);
    if (!layout) return 0;
    if (paragraph) wrap_layout(layout, width);
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    g_object_unref(layout);
    if (ink.width <= 0 || ink.height <= 0) return 0;
    top = to_pixels(ink.y);
    bottom = to_pixels(ink.y + ink.height);
    return 1;
}

void draw_vector_paragraph(const std::string& text, double width, double height, int flags) {
    VectorState& v = text_state.vector;
    if (!v.font || text.empty() || !image_at_handle(v.target)) return;
    if (!(width > 0.0) || !(height > 0.0) || width > 1e6) return;
    PangoLayout* layout = make_layout(*v.font, text, false);
    if (!layout) return;
    wrap_layout(layout, width);
    pango_layout_set_alignment(layout, flags & paragraph_centre  ? PANGO_ALIGN_CENTER
                                       : flags & paragraph_right ? PANGO_ALIGN_RIGHT
                                                                 : PANGO_ALIGN_LEFT);
    render_layout(layout, v.x, v.y, v.x, v.y, v.x + width, v.y + height);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    v.y += to_pixels(logical.height);
}

void end_vector_drawing() {
    text_state.vector.target = 0;
}

void release_fonts() {
    text_state.vector.font = nullptr;
    text_state.fonts.clear();
    if (text_state.smooth) g_object_unref(text_state.smooth);
    if (text_state.sharp) g_object_unref(text_state.sharp);
    text_state.smooth = text_state.sharp = nullptr;
}

// Fontconfig keeps its configuration and caches for the whole process, and its one call that
// frees them (FcFini) is unsafe while cairo still holds font faces; leak checkers are told to
// expect those blocks. Weak, so a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
