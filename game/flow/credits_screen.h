// The credits screen (game state 6) and the fixed credit lines of the credits picture.
#pragma once

#include <string>
#include <vector>

// Fixed lines of the credits picture; the same in every language. The pointer, the music and
// the pictures are made by the studio's own content generator, quillora-content.
inline constexpr const char* credits_product_line = "Quillora 1.0";
inline constexpr const char* credits_author_name = "Odran Vesk";
inline constexpr const char* credits_rights_notice = "\u00a9 2026 duskwend game studio";
inline constexpr const char* credits_studio_line = "duskwend game studio";
inline constexpr const char* credits_company_line = "Velmora Interactive Ltd.";
inline constexpr const char* studio_web_address = "www.duskwend.example";
inline constexpr const char* credits_pointer_line =
    "Drawn by quillora-content / www.duskwend.example";
inline constexpr const char* credits_music_line =
    "Composed by quillora-content / www.duskwend.example";
inline constexpr const char* credits_graphics_line =
    "Painted by quillora-content / www.duskwend.example";

// The thirteen lines of the credits picture in reading order, the headings in the current
// language, as the access mode reads them out.
const std::vector<std::string>& credits_lines();
// Draws the credits over the board; draws nothing of a missing sprite.
void draw_credits_screen();
// Returns to the main menu on a click on OK; a click anywhere else does nothing.
void click_credits_screen(int px, int py);
