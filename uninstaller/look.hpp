// Fonts, colours, pictures and label drawing shared by the uninstaller's window and its boxes.
#pragma once

#include <FL/Enumerations.H>

#include <cstdint>
#include <string>

class Fl_RGB_Image;
class Fl_Widget;
class Fl_Window;

// The "Arial" faces; fontconfig resolves them to the closest installed family.
extern Fl_Font arial_font;
extern Fl_Font arial_bold_font;
// Labels drawn as plain text: no "@" symbols, so data texts show exactly as written.
extern Fl_Labeltype plain_label;

// registers the fonts and the plain label type; call once before any widget
void set_up_look();
// pixel size of a font of that many points on a 96-dpi screen
int point_size(int points);
// an FLTK colour for a colour word (red in bits 0-7)
Fl_Color data_colour(uint32_t colour);
// copies the text into the widget's label, drawn plain in that font
void set_text(Fl_Widget* widget, const std::string& text, Fl_Font font, int points);
// the text broken into lines no wider than width in that font; height set to the lines' height
std::string wrapped_text(const std::string& text, Fl_Font font, int points, int width, int& height);
// an RGBA image of a PNG or BMP; nullptr when it cannot be decoded
Fl_RGB_Image* picture_image(const unsigned char* bytes, size_t size);
// asks the window manager for a title bar with a close box only: no minimize or maximize
void offer_only_move_and_close(Fl_Window* window);
