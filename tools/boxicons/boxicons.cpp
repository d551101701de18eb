// packwright-boxicons OUTPUT.cpp: draws the uninstaller's three 64 x 64 message-box pictures
// with Cairo and writes them as PNG byte arrays into a C++ source file, so the program carries
// them without any file beside it.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Width and height in pixels of each picture; the drawing coordinates below assume 64, with the
// centre at 32.
const int side = 64;

// Cairo's PNG stream callback: the closure is the std::string given to
// cairo_surface_write_to_png_stream, and each chunk of encoded bytes is appended to it in order.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void disc(cairo_t* cr, double r, double g, double b) {
    cairo_pattern_t* shade = cairo_pattern_create_radial(24, 20, 4, 32, 32, 30);
    cairo_pattern_add_color_stop_rgb(shade, 0, r + (1 - r) * 0.45, g + (1 - g) * 0.45,
                                     b + (1 - b) * 0.45);
    cairo_pattern_add_color_stop_rgb(shade, 1, r, g, b);
    cairo_arc(cr, 32, 32, 29, 0, 2 * M_PI);
    cairo_set_source(cr, shade);
    // fill_preserve keeps the circle path, so the outline below strokes the same shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_set_source_rgba(cr, r * 0.6, g * 0.6, b * 0.6, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A red disc with a white cross whose two round-capped strokes run between 21 and 43 on both axes,
// symmetric about the centre 32.
void draw_error(cairo_t* cr) {
    disc(cr, 0.82, 0.12, 0.10);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 21, 21);
    cairo_line_to(cr, 43, 43);
    cairo_move_to(cr, 43, 21);
    cairo_line_to(cr, 21, 43);
    cairo_stroke(cr);
}

void draw_question(cairo_t* cr) {
    disc(cr, 0.13, 0.42, 0.80);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The hook is an arc of radius 9 from the left (angle pi) over the top to 2.3 pi, followed by
    // a curve down to the stem end at (32, 39). The dot sits below it at y 49.
    cairo_arc(cr, 32, 24, 9, M_PI, 2.3 * M_PI);
    cairo_curve_to(cr, 36, 33, 32, 34, 32, 39);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 49, 4.5, 0, 2 * M_PI);
    cairo_fill(cr);
}

void draw_warning(cairo_t* cr) {
    // The triangle is shaded vertically, from light yellow at its apex (y 4) to deeper orange at
    // its base (y 58).
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 4, 0, 60);
    cairo_pattern_add_color_stop_rgb(shade, 0, 1.0, 0.86, 0.35);
    cairo_pattern_add_color_stop_rgb(shade, 1, 0.95, 0.66, 0.05);
    cairo_move_to(cr, 32, 4);
    cairo_line_to(cr, 61, 58);
    cairo_line_to(cr, 3, 58);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    cairo_set_source_rgb(cr, 0.55, 0.38, 0.0);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The exclamation mark is a near-black bar from y 22 to 39 and a dot at y 49.
    cairo_set_source_rgb(cr, 0.12, 0.10, 0.05);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 32, 22);
    cairo_line_to(cr, 32, 39);
    cairo_stroke(cr);
    cairo_arc(cr, 32, 49, 4.2, 0, 2 * M_PI);
    cairo_fill(cr);
}

// Draws one picture and returns its PNG bytes; empty when Cairo fails.
std::string picture_png(void (*draw)(cairo_t*)) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    draw(cr);
    // The context is released before encoding, while the surface stays alive until its bytes are
    // written.
    cairo_destroy(cr);
    std::string png;
    // A failed write may already have appended part of a PNG, so the string is cleared and
    // emptiness becomes the single failure signal.
    if (cairo_surface_write_to_png_stream(surface, append_png, &png) != CAIRO_STATUS_SUCCESS) {
        png.clear();
    }
    cairo_surface_destroy(surface);
    return png;
}

// Writes the bytes as decimal numbers and starts a new indented line before every 20th byte. The
// trailing comma after the last byte is allowed in a C++ initializer, and a NAME_size constant
// gives the length.
void write_array(std::FILE* out, const char* name, const std::string& bytes) {
    std::fprintf(out, "const unsigned char %s[] = {", name);
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::fprintf(out, "%s%u,", i % 20 == 0 ? "\n    " : "",
                     static_cast<unsigned char>(bytes[i]));
    }
    std::fprintf(out, "\n};\nconst size_t %s_size = sizeof %s;\n\n", name, name);
}

} // namespace

// Exits with 2 on wrong usage, and with 1 when a picture or the file cannot be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: packwright-boxicons OUTPUT.cpp\n");
        return 2;
    }
    const struct {
        const char* name;
        void (*draw)(cairo_t*);
    } pictures[] = {{"error_picture_png", draw_error},
                    {"question_picture_png", draw_question},
                    {"warning_picture_png", draw_warning}};
    // Output goes to OUTPUT.cpp.part and is renamed only after every picture is written and the
    // file is closed, so a failed run leaves no half-written OUTPUT.cpp.
    std::string source = std::string(argv[1]) + ".part";
    std::FILE* out = std::fopen(source.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "packwright-boxicons: cannot write %s\n", source.c_str());
        return 1;
    }
    std::fprintf(out, "// Written by packwright-boxicons during the build.\n"
                      "#include \"uninstaller/box_pictures.hpp\"\n\n");
    for (const auto& picture : pictures) {
        std::string png = picture_png(picture.draw);
        if (png.empty()) {
            std::fprintf(stderr, "packwright-boxicons: drawing %s failed\n", picture.name);
            std::fclose(out);
            std::remove(source.c_str());
            return 1;
        }
        write_array(out, picture.name, png);
    }
    // fclose is checked because buffered write errors may only show up when the file is closed.
    if (std::fclose(out) != 0 || std::rename(source.c_str(), argv[1]) != 0) {
        std::fprintf(stderr, "packwright-boxicons: cannot write %s\n", argv[1]);
        std::remove(source.c_str());
        return 1;
    }
    return 0;
}
