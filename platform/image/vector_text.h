// Fonts and vector drawing of anti-aliased text into images. One vector target at a time,
// between begin_vector_drawing and end_vector_drawing; positions are real pixels from the
// image's top-left corner. Texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>

// Font style flags, combined by addition.
constexpr int font_underline = 4;
constexpr int font_strike_out = 8;
constexpr int font_high_quality = 16;
constexpr int font_bold = 256;
constexpr int font_italic = 512;
// Paragraph alignment flags; neither means left aligned.
constexpr int paragraph_right = 2;
constexpr int paragraph_centre = 4;

// Non-zero (the new id for -1), 0 on failure. A face the system lacks is replaced by its
// stand-in ("Arial Black" by Lato Black or Roboto Black) or else the closest installed match;
// the em height in pixels is round(points x 96 / 72).
int load_font(int font, const std::string& face, int points, int flags);
// Handle for set_vector_font, 0 for an empty number.
intptr_t font_handle(int font);
// Em height in pixels, 0 for an empty number.
int font_pixel_size(int font);
// 1 when every character of text has a glyph in the font or in a font the system falls back to;
// 0 for an empty number or when some character would show as a missing-glyph box (no font
// installed that has it, or none at all).
int font_draws_text(int font, const std::string& text);
// Non-zero on success, 0 for a target naming no image. Colour opaque black, cursor 0, 0.
int begin_vector_drawing(intptr_t target);
// Sets the font of later text; an invalid handle is ignored.
void set_vector_font(intptr_t font);
// Sets the colour word of later text.
void set_vector_colour(uint32_t rgba);
// Sets the text cursor.
void move_vector_cursor(double x, double y);
// Draws one line with its layout box's top-left at the cursor, then advances x by its width.
void draw_vector_text(const std::string& text);
// Typographic advance in pixels, trailing blanks counted; 0 with no current font.
double vector_text_width(const std::string& text);
// The rows the text's ink covers when drawn with the cursor at y 0, in pixels (bottom exclusive):
// as one line for a width of 0 or less, else wrapped at that width as a paragraph. Non-zero when
// it has ink; 0 (top and bottom untouched) with no current font, an empty text or blanks only.
int vector_text_ink(const std::string& text, double width, double& top, double& bottom);
// Wraps at words into the box at the cursor, clipped to it; y then grows by the laid-out height.
void draw_vector_paragraph(const std::string& text, double width, double height, int flags);
// Ends drawing; the image keeps the drawn pixels.
void end_vector_drawing();
// Frees every font (program end).
void release_fonts();
