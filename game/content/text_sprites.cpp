// Text sprites: every text is drawn with anti-aliased vector text into a temporary picture filled
// with the background colour, copied into its sprite slot and, for single lines, clipped to the
// text's measured width. The layout table is filled from the clipped sizes as the sprites are made.
#include "game/content/text_sprites.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "game/content/dialog_layout.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/settings_rows.h"
#include "game/content/sprite_slots.h"
#include "game/flow/credits_screen.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/menu_notice.h"
#include "game/program_state.h"
#include "platform/image/image.h"
#include "platform/image/vector_text.h"
#include "platform/screen/sprites.h"

LayoutEntry layout_table[layout_entries] = {};

bool high_contrast_texts = false;

namespace {

const char* const font_face = "Arial Black";

// Size in points and style flags of fonts 0 to 3.
struct FontSpec {
    int points;
    int flags;
};
constexpr FontSpec font_specs[4] = {{40, font_bold + font_high_quality},
                                    {14, font_high_quality},
                                    {11, font_high_quality},
                                    {20, font_high_quality}};
// A smaller copy of a font, for a line whose ink is taller than its picture at the font's size.
constexpr int shrunk_font = 4;

constexpr int question_width = 540, question_height = 80;
constexpr int block_width = 530, block_height = 320;

// Rows of a group's letters inside its pictures, remade with the texts.
struct InkSpan {
    int top, bottom;
};
InkSpan menu_ink = {0, menu_entry_height};
InkSpan button_ink = {0, button_height};

void set_entry(int entry, int sprite, int x, int y, int width) {
    layout_table[entry] = {sprite, x, y, width};
}

// Makes the background-filled picture of the given size; false when it cannot be made.
bool make_picture(int width, int height) {
    return create_image(text_image, width, height, 32, text_background) != 0;
}

// Starts drawing text on the picture; false when drawing cannot start.
bool begin_text(int font, uint32_t colour) {
    if (!begin_vector_drawing(image_vector_target(text_image, 1))) return false;
    set_vector_font(font_handle(font));
    set_vector_colour(colour);
    return true;
}

// Draws one line of text centred on x = centre, top at y.
void draw_centred_line(const std::string& line, double centre, double y) {
    move_vector_cursor(centre - vector_text_width(line) / 2, y);
    draw_vector_text(line);
}

// The rows a text's ink covers below its drawing position; empty when it has no ink.
struct InkRows {
    bool any = false;
    double top = 0, bottom = 0;
};

// The ink rows of the text in the current font: one line for width 0, else wrapped at width.
InkRows ink_rows(const std::string& line, double width = 0) {
    InkRows rows;
    rows.any = vector_text_ink(line, width, rows.top, rows.bottom) != 0;
    return rows;
}

// The rows covering both.
InkRows joined(InkRows a, const InkRows& b) {
    if (!b.any) return a;
    if (!a.any) return b;
    a.top = std::min(a.top, b.top);
    a.bottom = std::max(a.bottom, b.bottom);
    return a;
}

// The ink rows of several texts in one font, so lines shown side by side or one under another
// share their baseline inside their pictures.
InkRows group_ink(std::initializer_list<const char*> keys, int font) {
    InkRows rows;
    if (!font_handle(font)) return rows;
    set_vector_font(font_handle(font));
    for (const char* key : keys) rows = joined(rows, ink_rows(text(key)));
    return rows;
}

// The whole rows that ink drawn at top covers in a picture of the given height; the whole
// picture when there is no ink or the group does not fit (its lines are then shrunk one by one).
InkSpan ink_span(const InkRows& rows, int top, int height) {
    if (!rows.any || top < 0) return {0, height};
    return {std::max(0, top + int(std::floor(rows.top))),
            std::min(height, top + int(std::ceil(rows.bottom)))};
}

// Where a line with these ink rows is drawn in a picture of the given height; -1 when it
// cannot fit.
int line_top_for(const InkRows& rows, int height) {
    return rows.any ? line_top(rows.top, rows.bottom, height) : 0;
}

// Selects for the line a copy of font made small enough that its ink fits the picture height,
// and sets top to where it is drawn; false when even the smallest size does not fit.
bool select_shrunk_font(const std::string& line, int font, int height, int& top) {
    InkRows rows = ink_rows(line);
    int points = font_specs[font].points;
    while (rows.any && points > 1) {
        // The ink scales with the size; one point less each further round covers rounding.
        int scaled = int((height - 2) * points / (rows.bottom - rows.top));
        points = std::clamp(scaled, 1, points - 1);
        if (!load_font(shrunk_font, font_face, points, font_specs[font].flags)) return false;
        set_vector_font(font_handle(shrunk_font));
        rows = ink_rows(line);
        top = line_top_for(rows, height);
        if (top >= 0) return true;
    }
    return false;
}

// Copies the picture into sprite slot and releases the picture; false when the sprite could not
// be made (the slot then stays empty and its layout entries keep their values).
bool picture_to_sprite(int slot, int width, int height) {
    bool made = create_sprite(slot, width, height, sprite_mode_keyed) &&
                begin_drawing(sprite_drawing_target(slot));
    if (made) {
        draw_image(image_handle(text_image), 0, 0);
        end_drawing();
    }
    free_image(text_image);
    return made;
}

// Fills the layout entries of a single-line text sprite from its clipped width.
void fill_layout_entries(int slot, int width) {
    int sw = screen_width, top = dialog_top(), left = dialog_left();
    int centred = (sw - sprite_width(slot)) / 2;
    int question = (sw - sprite_width(quit_question_sprite)) / 2;
    switch (slot) {
    case start_sprite:
        set_entry(LayoutStart, slot, centred, top + menu_entry_tops[0], width);
        break;
    case continue_sprite:
        set_entry(LayoutContinue, slot, centred, top + menu_entry_tops[1], width);
        break;
    case settings_sprite:
        set_entry(LayoutSettings, slot, centred, top + menu_entry_tops[2], width);
        break;
    case credits_sprite:
        set_entry(LayoutCredits, slot, centred, top + menu_entry_tops[3], width);
        break;
    case quit_sprite:
        set_entry(LayoutQuit, slot, centred, top + menu_entry_tops[4], width);
        break;
    case ok_sprite:
        set_entry(LayoutCreditsOk, slot, centred, top + dialog_buttons_top, width);
        set_entry(LayoutSettingsOk, slot, left + dialog_button_inset, top + dialog_buttons_top,
                  width);
        break;
    case yes_sprite:
        set_entry(LayoutYes, slot, question + question_button_inset, top + question_buttons_top,
                  width);
        break;
    case no_sprite:
        set_entry(LayoutNo, slot,
                  question + sprite_width(quit_question_sprite) - sprite_width(slot) -
                      question_button_inset,
                  top + question_buttons_top, width);
        break;
    case cancel_sprite:
        set_entry(LayoutCancel, slot,
                  left + dialog_width() - sprite_width(slot) - dialog_button_inset,
                  top + dialog_buttons_top, width);
        break;
    default:
        break;
    }
}

// A question: the text wrapped into 540 x 80 pixels, each line centred, the rest cut off.
void make_paragraph_sprite(int slot, const std::string& key) {
    if (!make_picture(question_width, question_height)) return;
    if (begin_text(font_button, text_colour())) {
        std::string question = text(key);
        InkRows rows = ink_rows(question, question_width);
        int top = line_top_for(rows, question_height);
        // A question too long for its picture keeps its first line whole and is cut at the
        // bottom.
        if (top < 0) top = std::max(0, int(std::ceil(2 - rows.top)));
        move_vector_cursor(0, top);
        draw_vector_paragraph(question, question_width, question_height - top, paragraph_centre);
        end_vector_drawing();
    }
    picture_to_sprite(slot, question_width, question_height);
}

// The notice over the menu: its text wrapped into its picture, each line centred; a long path
// breaks between letters.
void make_notice_sprite(const std::string& message) {
    free_sprite(notice_sprite);
    if (message.empty() || !make_picture(notice_width, notice_height)) return;
    if (begin_text(font_label, text_normal)) {
        move_vector_cursor(0, 2);
        draw_vector_paragraph(message, notice_width, notice_height - 2, paragraph_centre);
        end_vector_drawing();
    }
    picture_to_sprite(notice_sprite, notice_width, notice_height);
}

void make_credits_block() {
    struct CreditsLine {
        int font;
        int y;
        std::string text;
    };
    const CreditsLine lines[] = {
        {font_label, 0, credits_product_line},    {font_label, 26, text("tCreditsCODEDESIGN")},
        {font_label, 46, credits_author_name},    {font_label, 66, credits_rights_notice},
        {font_label, 92, credits_studio_line},    {font_label, 112, credits_company_line},
        {font_label, 132, studio_web_address},    {font_small, 179, text("tCreditsPOINTER")},
        {font_small, 197, credits_pointer_line},  {font_small, 224, text("tCreditsMUSIC")},
        {font_small, 242, credits_music_line},    {font_small, 268, text("tCreditsGFX")},
        {font_small, 284, credits_graphics_line},
    };
    if (!make_picture(block_width, block_height)) return;
    if (begin_text(font_label, text_colour())) {
        for (const CreditsLine& line : lines) {
            set_vector_font(font_handle(line.font));
            draw_centred_line(line.text, block_width / 2.0, line.y);
        }
        end_vector_drawing();
    }
    picture_to_sprite(credits_block_sprite, block_width, block_height);
}

// The four settings labels with the left and right arrows of the language, display-mode and
// resolution rows; the music row's check box is drawn by the settings screen.
void make_settings_block() {
    const struct {
        const char* key;
        int y;
    } labels[] = {{"tMenuLANGUAGE", settings_row_top(RowLanguage) - settings_label_block_top},
                  {"tMenuMUSIC", settings_row_top(RowMusic) - settings_label_block_top},
                  {"tMenuGAMESCREEN", settings_row_top(RowDisplay) - settings_label_block_top},
                  {"tMenuSCREENMODE", settings_row_top(RowResolution) - settings_label_block_top}};
    if (!make_picture(block_width, block_height)) return;
    if (begin_text(font_label, text_colour())) {
        for (const auto& label : labels) {
            move_vector_cursor(0, label.y);
            draw_vector_text(text(label.key));
        }
        end_vector_drawing();
    }
    if (!picture_to_sprite(settings_block_sprite, block_width, block_height)) return;
    if (begin_drawing(sprite_drawing_target(settings_block_sprite))) {
        for (int row : {RowLanguage, RowDisplay, RowResolution}) {
            const int y = settings_control_top(row) - settings_label_block_top;
            draw_image(image_handle(left_arrow_image), settings_left_control - settings_label_left,
                       y);
            draw_image(image_handle(right_arrow_image),
                       settings_right_control - settings_label_left, y);
        }
        end_drawing();
    }
    const int left_x = dialog_left() + settings_left_control - settings_hit_margin;
    const int right_x = dialog_left() + settings_right_control - settings_hit_margin;
    auto hit_top = [](int row) {
        return dialog_top() + settings_control_top(row) - settings_hit_margin;
    };
    const int size = settings_control_size;
    set_entry(LayoutLanguageLeft, left_arrow_image, left_x, hit_top(RowLanguage), size);
    set_entry(LayoutLanguageRight, right_arrow_image, right_x, hit_top(RowLanguage), size);
    set_entry(LayoutMusicBox, box_empty_sprite, left_x, hit_top(RowMusic), size);
    set_entry(LayoutDisplayLeft, left_arrow_image, left_x, hit_top(RowDisplay), size);
    set_entry(LayoutDisplayRight, right_arrow_image, right_x, hit_top(RowDisplay), size);
    set_entry(LayoutResolutionLeft, left_arrow_image, left_x, hit_top(RowResolution), size);
    set_entry(LayoutResolutionRight, right_arrow_image, right_x, hit_top(RowResolution), size);
}

// A list of 30-pixel rows, each text centred on x 140, clipped to the row of the current
// choice. An empty list makes no sprite.
void make_list_sprite(int slot, const std::vector<std::string>& rows, uint32_t colour, int row) {
    free_sprite(slot);
    int height = static_cast<int>(rows.size()) * list_row_height;
    if (rows.empty() || !make_picture(list_width, height)) return;
    if (begin_text(font_label, colour)) {
        InkRows ink;
        for (const std::string& row : rows) ink = joined(ink, ink_rows(row));
        // All rows share one offset, so every row shows its text at the same height.
        int top = std::max(0, line_top_for(ink, list_row_height));
        for (size_t i = 0; i < rows.size(); i++)
            draw_centred_line(rows[i], list_width / 2.0, double(i) * list_row_height + top);
        end_vector_drawing();
    }
    if (picture_to_sprite(slot, list_width, height)) clip_list_row(slot, row);
}

// The black layer laid under every dialog: made with its own alpha, filled black, then keyed
// with white so that every pixel is opaque. One colour everywhere, so it is a single pixel shown
// at the screen's size rather than a screen of memory.
void make_dark_layer() {
    if (!create_sprite(dark_layer_sprite, 1, 1, sprite_mode_alpha)) return;
    if (begin_drawing(sprite_drawing_target(dark_layer_sprite))) {
        draw_box(0, 0, 1, 1, 0x000000);
        end_drawing();
    }
    set_sprite_colour_key(dark_layer_sprite, 0xFFFFFF);
    zoom_sprite(dark_layer_sprite, screen_width, screen_height);
}

} // namespace

int load_fonts() {
    int loaded = 0;
    for (int font = 0; font < 4; font++)
        if (load_font(font, font_face, font_specs[font].points, font_specs[font].flags)) loaded++;
    return loaded == 4;
}

int fonts_draw_texts() {
    const struct {
        int font;
        const char* key;
    } samples[] = {{font_menu, "tMenuSTART"},    {font_menu, "tMenuQUIT"},
                   {font_label, "tMenuMUSIC"},   {font_button, "tMenuOK"},
                   {font_button, "tMenuCANCEL"}, {font_button, "tMenuNO"}};
    for (const auto& sample : samples) {
        const std::string line = text(sample.key);
        if (!line.empty() && !font_draws_text(sample.font, line)) return 0;
    }
    return 1;
}

int rounded_text_width(double measured, int picture_width) {
    if (!(measured > 0)) return 0;
    if (measured >= picture_width) return picture_width;
    return static_cast<int>(std::lround(measured));
}

int line_top(double ink_top, double ink_bottom, int picture_height) {
    if (!(ink_top <= ink_bottom)) return -1;
    // The first and last rows stay free, since a sprite's edge rows are where a cut shows, and
    // one row more, since anti-aliasing reaches up to a pixel past the glyphs' ink boxes.
    double lowest = std::ceil(2 - ink_top);
    double highest = std::floor(picture_height - 2 - ink_bottom);
    if (lowest > highest) return -1;
    return int(std::clamp(0.0, lowest, highest));
}

namespace {

// make_text_sprite with the line drawn at group_top, the place shared by the lines of its group;
// a negative group_top places the line by its own ink.
int make_line_sprite(int slot, const std::string& key, int picture_width, int picture_height,
                     int font, uint32_t colour, int group_top) {
    if (!make_picture(picture_width, picture_height)) return 0;
    double measured = 0;
    if (begin_text(font, colour)) {
        std::string line = text(key);
        int top = group_top >= 0 ? group_top : line_top_for(ink_rows(line), picture_height);
        if (top < 0 && !select_shrunk_font(line, font, picture_height, top)) top = 0;
        move_vector_cursor(0, top);
        draw_vector_text(line);
        measured = vector_text_width(line);
        end_vector_drawing();
    }
    int width = rounded_text_width(measured, picture_width);
    // Only the columns of the text are ever shown, so only they are kept; a line without
    // width keeps one column, clipped away.
    if (picture_to_sprite(slot, std::max(width, 1), picture_height)) {
        clip_sprite(slot, 0, 0, width, picture_height);
        fill_layout_entries(slot, width);
    }
    return width;
}

} // namespace

int make_text_sprite(int slot, const std::string& key, int picture_width, int picture_height,
                     int font, uint32_t colour) {
    return make_line_sprite(slot, key, picture_width, picture_height, font, colour, -1);
}

void menu_ink_rows(int& top, int& bottom) {
    top = menu_ink.top;
    bottom = menu_ink.bottom;
}

void button_ink_rows(int& top, int& bottom) {
    top = button_ink.top;
    bottom = button_ink.bottom;
}

void build_text_sprites(bool with_lists) {
    // The menu entries, and the buttons shown side by side, each share one baseline.
    const InkRows menu_rows = group_ink(
        {"tMenuSTART", "tMenuCONTINUE", "tMenuSETTINGS", "tMenuCREDITS", "tMenuQUIT"}, font_menu);
    const InkRows button_rows =
        group_ink({"tMenuOK", "tMenuYES", "tMenuNO", "tMenuCANCEL"}, font_button);
    int menu = line_top_for(menu_rows, menu_entry_height);
    int button = line_top_for(button_rows, button_height);
    menu_ink = ink_span(menu_rows, menu, menu_entry_height);
    button_ink = ink_span(button_rows, button, button_height);
    auto menu_line = [menu](int slot, const char* key, uint32_t colour) {
        make_line_sprite(slot, key, menu_entry_width, menu_entry_height, font_menu, colour, menu);
    };
    auto button_line = [button](int slot, const char* key) {
        make_line_sprite(slot, key, button_width, button_height, font_button, text_colour(),
                         button);
    };
    menu_line(start_sprite, "tMenuSTART", text_colour());
    menu_line(continue_sprite, "tMenuCONTINUE", text_colour());
    menu_line(continue_inactive_sprite, "tMenuCONTINUE", inactive_text_colour());
    menu_line(settings_sprite, "tMenuSETTINGS", text_colour());
    menu_line(credits_sprite, "tMenuCREDITS", text_colour());
    menu_line(quit_sprite, "tMenuQUIT", text_colour());
    // The question frames YES and NO, so it comes before them.
    make_paragraph_sprite(quit_question_sprite, "tQuestionsQUIT");
    make_paragraph_sprite(start_question_sprite, "tQuestionsSTART");
    button_line(ok_sprite, "tMenuOK");
    button_line(yes_sprite, "tMenuYES");
    button_line(no_sprite, "tMenuNO");
    make_credits_block();
    make_settings_block();
    make_list_sprite(display_list_sprite,
                     {text("tMenuFULLSCREEN"), text("tMenuWINDOWED"), text("tMenuBORDERLESS")},
                     text_colour(), static_cast<int>(current_display_mode));
    button_line(cancel_sprite, "tMenuCANCEL");
    make_notice_sprite(menu_notice());
    if (!with_lists) return;

    std::vector<std::string> names;
    for (const LanguageEntry& entry : language_list) names.push_back(entry.name);
    make_list_sprite(language_list_sprite, names, text_colour(), language_index(current_language));
    int row = resolution_position(current_resolution);
    make_list_sprite(resolution_list_sprite, resolution_list, text_colour(), row);
    make_list_sprite(resolution_list_inactive_sprite, resolution_list, inactive_text_colour(), row);
    make_dark_layer();
}

void remake_text_sprite(int slot) {
    switch (slot) {
    case credits_block_sprite:
        make_credits_block();
        break;
    case settings_block_sprite:
        make_settings_block();
        break;
    case quit_question_sprite:
        make_paragraph_sprite(slot, "tQuestionsQUIT");
        break;
    case start_question_sprite:
        make_paragraph_sprite(slot, "tQuestionsSTART");
        break;
    default:
        break;
    }
}

void clip_list_row(int slot, int row) {
    clip_sprite(slot, 0, list_row_height * row, list_width, list_row_height);
}
