// Text sprites and fonts: the four fonts, every user-interface text rendered once into its
// sprite (named in sprite_slots.h), the dark layer, and layout_table, the positions and
// widths from which the screens take their click areas.
// Lifetime: fonts live for the whole run; the sprites and layout_table are remade whenever the
// display is re-opened or the language changes, and the texts one screen alone shows are held
// only while it shows (screen_pictures.h).
#pragma once

#include <cstdint>
#include <string>

#include "game/content/sprite_slots.h"

// One placed text or control: the sprite it stands for, its top-left corner on the screen, and
// its width in pixels.
struct LayoutEntry {
    int32_t sprite;
    int32_t x;
    int32_t y;
    int32_t width;
};

constexpr int layout_entries = 17;

// What each layout_table entry stands for.
enum LayoutIndex {
    LayoutStart = 0,
    LayoutContinue = 1,
    LayoutSettings = 2,
    LayoutCredits = 3,
    LayoutQuit = 4,
    LayoutCreditsOk = 5,
    LayoutYes = 6,
    LayoutNo = 7,
    LayoutLanguageLeft = 8,
    LayoutLanguageRight = 9,
    LayoutMusicBox = 10,
    LayoutDisplayLeft = 11,
    LayoutDisplayRight = 12,
    LayoutResolutionLeft = 13,
    LayoutResolutionRight = 14,
    LayoutSettingsOk = 15,
    LayoutCancel = 16,
};

// Fonts: main-menu entries, credits upper part / settings labels / lists, credits lower part,
// buttons and questions.
constexpr int font_menu = 0;
constexpr int font_label = 1;
constexpr int font_small = 2;
constexpr int font_button = 3;

// Colours of the text pictures (red in the low byte, alpha in the high byte).
constexpr uint32_t text_background = 0xFF6CD4C1u; // (193, 212, 108), opaque
constexpr uint32_t text_normal = 0xFF06AB73u;     // (115, 171, 6)
constexpr uint32_t text_inactive = 0xFF43CCB3u;   // (179, 204, 67)
// The access mode's high-contrast look: texts at least 4.5:1 against the background (11:1 and
// 5.6:1), the inactive one still told apart by its blue-grey.
constexpr uint32_t text_normal_high_contrast = 0xFF081810u;   // (16, 24, 8)
constexpr uint32_t text_inactive_high_contrast = 0xFF6E463Cu; // (60, 70, 110)

// Set by the access mode's high-contrast look; the text sprites then take its colours when they
// are next rendered. Lives for the whole run.
extern bool high_contrast_texts;
// The colour active texts are rendered in now.
inline uint32_t text_colour() {
    return high_contrast_texts ? text_normal_high_contrast : text_normal;
}
// The colour inactive texts are rendered in now.
inline uint32_t inactive_text_colour() {
    return high_contrast_texts ? text_inactive_high_contrast : text_inactive;
}

// The list sprites: one 280-pixel row of 30 pixels per entry.
constexpr int list_width = 280;
constexpr int list_row_height = 30;

// The notice shown over the main menu: a paragraph of this size in the label font, 80 pixels
// below the dialog box's top, clear of its ornament, and above the OK button.
constexpr int notice_width = 540;
constexpr int notice_height = 440;

// Positions and widths of the menu texts and dialog controls; 17 zero entries until the first
// build.
extern LayoutEntry layout_table[layout_entries];

// Loads fonts 0 to 3 ("Arial Black" at 40, 14, 11, 20 points); non-zero when all four loaded.
int load_fonts();
// Non-zero when the fonts draw the menu and button texts of the current language, 0 when some
// letter of them has no glyph in any installed font (or no font is installed at all).
int fonts_draw_texts();
// A measured text width rounded to the nearest pixel and capped at the picture width.
int rounded_text_width(double measured, int picture_width);
// The whole-pixel y at which a line whose ink spans ink_top to ink_bottom (pixels below the
// drawing position) is drawn in a picture picture_height high so that the ink stays a row and a
// half-pixel margin of anti-aliasing clear of the first and last rows: 0 where that already
// holds, else the least shift; -1 when the ink is too tall.
int line_top(double ink_top, double ink_bottom, int picture_height);
// Renders the text of key on one line into sprite slot (clipped to the text) with all its ink
// inside the picture (in a smaller size when it is too tall for it), fills the slot's layout
// entries; the measured width, also when the sprite could not be made.
int make_text_sprite(int slot, const std::string& key, int picture_width, int picture_height,
                     int font, uint32_t colour);
// The rows, from the top of a menu entry's picture (bottom exclusive), that the entries' letters
// cover, so a mark around an entry can hug its letters; the whole picture before the first build.
void menu_ink_rows(int& top, int& bottom);
// The same for the OK, YES, NO and CANCEL buttons.
void button_ink_rows(int& top, int& bottom);
// Renders the fifteen language-dependent sprites and fills layout_table, and the notice over the
// menu while one is posted; with_lists also makes the language and resolution lists and the dark
// layer.
void build_text_sprites(bool with_lists);
// Renders again, as build_text_sprites does, a text sprite that one screen alone shows: the
// credits, the settings labels (with their layout entries) or a question; nothing for any other
// slot.
void remake_text_sprite(int slot);
// Clips list sprite slot to its row (0, 30 x row, 280, 30).
void clip_list_row(int slot, int row);
