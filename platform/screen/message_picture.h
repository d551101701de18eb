// The picture of a message box: the text wrapped and centred above an OK button, drawn with
// Pango and Cairo so that every language shows as written whatever the locale. Not part of
// the game's API.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// Longest line of a message box's text, in pixels.
inline constexpr int message_text_width = 600;

struct MessagePicture {
    int width = 0, height = 0;    // the box's client area
    SDL_Rect button{0, 0, 0, 0};  // the OK button inside it
    SDL_Rect text{0, 0, 0, 0};    // where the text's lines lie
    int lines = 0;                // lines after wrapping
    int unknown_glyphs = 0;       // characters no installed font could show
    std::vector<uint32_t> pixels; // width x height words, alpha-red-green-blue from high to low
};

// Lays out the text (at most max_text_height pixels of it, the rest cut with an ellipsis) and
// draws the box, its button pressed or not; false when the picture cannot be made.
bool draw_message_picture(const std::string& text, int max_text_height, bool pressed,
                          MessagePicture& out);
