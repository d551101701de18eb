// Pointer, cursor file and icon.
#include "tools/content/pointer.h"

#include "tools/content/style.h"

#include <cairo-svg.h>

#include <cmath>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

Artwork make_pointer(const Palette& palette, int size) {
    const Colour fill = palette_colour(palette, "card_paper");
    const Colour edge = palette_colour(palette, "box_rim");
    const Colour accent = palette_colour(palette, "text");
    return draw_artwork(size, size, [&](cairo_t* cr) {
        // The arrow is drawn in a 32-unit box; size 64 doubles every coordinate.
        const double s = size / 32.0;
        cairo_scale(cr, s, s);
        // A classic arrow, slim, with a feather-like notch in its tail.
        cairo_move_to(cr, 1.2, 1.2);
        cairo_line_to(cr, 1.2, 24);
        cairo_line_to(cr, 7, 18.6);
        cairo_line_to(cr, 11, 27.5);
        cairo_line_to(cr, 15, 25.8);
        cairo_line_to(cr, 11.2, 17.2);
        cairo_line_to(cr, 19, 17.2);
        cairo_close_path(cr);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        set_colour(cr, mix_colour(edge, Colour{0, 0, 0}, 0.4));
        cairo_set_line_width(cr, 2.2);
        // The path is kept so the fill can follow. The fill covers the inner half of the 2.2-wide
        // rim, leaving 1.1 units of rim outside.
        cairo_stroke_preserve(cr);
        cairo_pattern_t* body = linear_gradient(0, 0, 12, 24, fill, mix_colour(fill, accent, 0.35));
        cairo_set_source(cr, body);
        cairo_fill(cr);
        // cairo_set_source holds its own reference, so the pattern can be released here.
        cairo_pattern_destroy(body);
        // Draws a thin accent line down the inside of the left edge.
        cairo_move_to(cr, 3.2, 6);
        cairo_line_to(cr, 3.2, 18.5);
        set_colour(cr, accent, 0.8);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    });
}

std::vector<uint8_t> encode_cursor_file(const Artwork& art, int hot_x, int hot_y) {
    // Only 32 × 32 artwork is encoded; any other size gives an empty vector.
    if (art.width != 32 || art.height != 32) return {};
    const int w = 32, h = 32;
    // The AND mask uses 1 bit per pixel with rows padded to 4-byte multiples, so 32 pixels take 4
    // bytes.
    const uint32_t mask_row = ((w + 31) / 32) * 4;
    // 40 header bytes + 4096 colour bytes + 128 mask bytes = 4264.
    const uint32_t image_size = 40 + w * h * 4 + mask_row * h;
    std::vector<uint8_t> out;
    // Directory: reserved, type 2 (cursor), one image; its entry carries the hot spot.
    put16(out, 0);
    put16(out, 2);
    put16(out, 1);
    out.push_back(uint8_t(w));
    out.push_back(uint8_t(h));
    // Colour count 0 and a reserved byte.
    out.push_back(0);
    out.push_back(0);
    // In a cursor entry, the two fields that an icon uses for planes and bit count hold the hot
    // spot instead.
    put16(out, uint32_t(hot_x));
    put16(out, uint32_t(hot_y));
    put32(out, image_size);
    // The image starts after the 6-byte directory header and one 16-byte entry, at offset 22.
    put32(out, 6 + 16);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows together.
    put32(out, 40);
    put32(out, w);
    put32(out, h * 2);
    // One plane and 32 bits per pixel, followed by compression 0, which means uncompressed.
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    // Size of the pixel data: 4096 + 128.
    put32(out, w * h * 4 + mask_row * h);
    // Resolutions and palette counts are left at zero.
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    // Colour rows bottom-up in BGRA; then the AND mask, set where the pointer is transparent.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            // The artwork rows run top-down in RGBA order; the BMP wants rows bottom-up in BGRA
            // order.
            const uint8_t* p = &art.rgba[(size_t(y) * w + x) * 4];
            out.push_back(p[2]);
            out.push_back(p[1]);
            out.push_back(p[0]);
            out.push_back(p[3]);
        }
    for (int y = h - 1; y >= 0; --y) {
        // Each row's mask is one 32-bit word. Pixel x sets bit 31−x, and bytes are written most
        // significant first, so a transparent leftmost pixel gives a first byte of 0x80.
        uint32_t bits = 0;
        for (int x = 0; x < w; ++x)
            if (art.rgba[(size_t(y) * w + x) * 4 + 3] == 0) bits |= 1u << (31 - x);
        out.push_back(uint8_t(bits >> 24));
        out.push_back(uint8_t(bits >> 16));
        out.push_back(uint8_t(bits >> 8));
        out.push_back(uint8_t(bits));
    }
    return out;
}

namespace {

// The icon in 256 × 256 units: a felt tile with a card back and a card face laid across it.
void paint_icon(cairo_t* cr, const Palette& palette, const Artwork& card_back,
                const Artwork& card_face) {
    const Colour centre = palette_colour(palette, "felt_centre");
    const Colour edge = palette_colour(palette, "felt_edge");
    // An 8-unit margin around a 240-unit tile.
    rounded_rectangle(cr, 8, 8, 240, 240, 44);
    // The gradient centre sits a little above the middle. The centre colour is brightened by 1.3,
    // and Cairo clamps colour parts to 0..1.
    cairo_pattern_t* felt = cairo_pattern_create_radial(128, 110, 20, 128, 128, 180);
    cairo_pattern_add_color_stop_rgb(felt, 0, centre.red / 255.0 * 1.3, centre.green / 255.0 * 1.3,
                                     centre.blue / 255.0 * 1.3);
    cairo_pattern_add_color_stop_rgb(felt, 1, edge.red / 255.0, edge.green / 255.0,
                                     edge.blue / 255.0);
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    const Artwork* cards[] = {&card_back, &card_face};
    // Each row holds the card centre's x and y and a rotation in radians. The back leans left, and
    // the face, drawn second, lies on top.
    const double placement[][3] = {{100, 122, -0.22}, {156, 136, 0.16}};
    for (int i = 0; i < 2; ++i) {
        // A card that cannot be turned into a surface is left out; the rest of the icon is still
        // drawn.
        cairo_surface_t* surface = surface_from_picture(*cards[i]);
        if (!surface) continue;
        cairo_save(cr);
        cairo_translate(cr, placement[i][0], placement[i][1]);
        cairo_rotate(cr, placement[i][2]);
        // Each picture is scaled to 140 × 140 units whatever its pixel size. The source offset of
        // minus half the size centres it on the translated point.
        cairo_scale(cr, 140.0 / cards[i]->width, 140.0 / cards[i]->height);
        cairo_set_source_surface(cr, surface, -cards[i]->width / 2.0, -cards[i]->height / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(surface);
    }
}

// Cairo's write callback appends each chunk to the vector passed as closure and always reports
// success.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

Artwork make_icon(const Palette& palette, const Artwork& card_back, const Artwork& card_face,
                  int size) {
    return draw_artwork(size, size, [&](cairo_t* cr) {
        // Maps the 256-unit icon onto size × size pixels.
        cairo_scale(cr, size / 256.0, size / 256.0);
        paint_icon(cr, palette, card_back, card_face);
    });
}

std::vector<uint8_t> make_icon_svg(const Palette& palette, const Artwork& card_back,
                                   const Artwork& card_face) {
    std::vector<uint8_t> bytes;
    cairo_surface_t* surface = cairo_svg_surface_create_for_stream(append_bytes, &bytes, 256, 256);
    // Makes the document's 256 × 256 size read as pixels.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    paint_icon(cr, palette, card_back, card_face);
    // The context's status is read before the context is destroyed. Finishing the surface flushes
    // the SVG output, so the surface's status is checked only after that.
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS)
        throw ContentError(std::string("the SVG icon could not be drawn: ") +
                           cairo_status_to_string(status));
    return bytes;
}
