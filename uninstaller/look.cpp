// FLTK set-up common to the wizard and the message boxes.
#include "uninstaller/look.hpp"

#include "uninstaller/message_wrap.hpp"
#include "uninstaller/picture_decode.hpp"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <FL/fl_draw.H>

#include <string_view>

Fl_Font arial_font = FL_FREE_FONT;
Fl_Font arial_bold_font = FL_FREE_FONT + 1;
Fl_Labeltype plain_label = FL_FREE_LABELTYPE;

namespace {

// FLTK reads its options from preference files the first time one is asked for, and writes those
// files back (creating ~/.fltk, and /etc/fltk when run as root) whenever they lack the options
// group. The uninstaller leaves no files behind: it marks the options as read and sets FLTK's own
// defaults. An explicit instantiation may name a private member, which is how the mark is reached.
template <unsigned char* Flag> struct OptionsReadFlag {
    friend void mark_fltk_options_read() { *Flag = 1; }
};
template struct OptionsReadFlag<&Fl::options_read_>;
void mark_fltk_options_read();

void set_fltk_options_without_files() {
    mark_fltk_options_read();
    Fl::option(Fl::OPTION_ARROW_FOCUS, false);
    Fl::option(Fl::OPTION_VISIBLE_FOCUS, true);
    Fl::option(Fl::OPTION_DND_TEXT, true);
    Fl::option(Fl::OPTION_SHOW_TOOLTIPS, true);
    Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
}

void draw_plain_label(const Fl_Label* label, int x, int y, int w, int h, Fl_Align align) {
    fl_font(label->font, label->size);
    fl_color(label->color);
    fl_draw(label->value, x, y, w, h, align, label->image, 0);
}

void measure_plain_label(const Fl_Label* label, int& w, int& h) {
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h, 0);
}

} // namespace

void set_up_look() {
    set_fltk_options_without_files();
    // With Xft the first letter of the name selects the style: blank plain, B bold.
    Fl::set_font(arial_font, " Arial");
    Fl::set_font(arial_bold_font, "BArial");
    Fl::set_labeltype(plain_label, draw_plain_label, measure_plain_label);
}

int point_size(int points) {
    return (points * 96 + 36) / 72;
}

Fl_Color data_colour(uint32_t colour) {
    return fl_rgb_color(static_cast<uchar>(colour & 0xFF), static_cast<uchar>((colour >> 8) & 0xFF),
                        static_cast<uchar>((colour >> 16) & 0xFF));
}

void set_text(Fl_Widget* widget, const std::string& text, Fl_Font font, int points) {
    widget->copy_label(text.c_str());
    widget->labeltype(plain_label);
    widget->labelfont(font);
    widget->labelsize(point_size(points));
}

std::string wrapped_text(const std::string& text, Fl_Font font, int points, int width,
                         int& height) {
    fl_open_display();
    fl_font(font, point_size(points));
    std::vector<std::string> lines = wrap_lines(text, width, [](std::string_view part) {
        return static_cast<int>(fl_width(part.data(), static_cast<int>(part.size())) + 0.999);
    });
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
    height = static_cast<int>(lines.size()) * fl_height();
    return joined;
}

Fl_RGB_Image* picture_image(const unsigned char* bytes, size_t size) {
    RgbaPicture picture;
    std::string_view view(reinterpret_cast<const char*>(bytes), size);
    if (!decode_picture(view, picture)) return nullptr;
    // Fl_RGB_Image keeps a pointer to the pixels; a copy owned by the image stays valid.
    auto* pixels = new uchar[picture.pixels.size()];
    std::copy(picture.pixels.begin(), picture.pixels.end(), pixels);
    auto* image = new Fl_RGB_Image(pixels, picture.width, picture.height, 4);
    image->alloc_array = 1;
    return image;
}

void offer_only_move_and_close(Fl_Window* window) {
    // _MOTIF_WM_HINTS: flags (functions, decorations), functions (move, close), decorations
    // (border, title, window menu), input mode, status.
    const long functions_and_decorations = 1 | 2;
    const long move = 4, close = 32;
    const long border = 2, title = 8, menu = 16;
    long hints[5] = {functions_and_decorations, move | close, border | title | menu, 0, 0};
    Window xid = fl_xid(window);
    if (!xid) return;
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(hints), 5);
    XFlush(fl_display);
}
