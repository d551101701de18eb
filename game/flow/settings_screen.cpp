// The settings screen: three list selectors and a music box edited as working copies of the
// current settings; OK commits them in the order language, music, display.

#include "game/flow/settings_screen.h"

#include "game/config/screenshot.h"
#include "game/content/assets.h"
#include "game/content/display.h"
#include "game/content/languages.h"
#include "game/content/settings_rows.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/dialog_frame.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"

namespace {

constexpr int last_display_mode = 2;

int language_count() {
    return static_cast<int>(language_list.size());
}

int resolution_count() {
    return static_cast<int>(resolution_list.size());
}

int pending_mode() {
    return static_cast<int>(pending_display_mode);
}

} // namespace

void show_selector_rows() {
    clip_list_row(language_list_sprite, language_row);
    clip_list_row(display_list_sprite, pending_mode());
    clip_list_row(resolution_list_sprite, resolution_row);
    clip_list_row(resolution_list_inactive_sprite, resolution_row);
}

namespace {

// Working values and selector rows from the current settings.
void take_current_settings() {
    pending_language = current_language;
    pending_music = current_music != 0 ? 1 : 0;
    pending_display_mode = current_display_mode;
    pending_resolution = current_resolution;
    language_row = language_index(current_language);
    resolution_row = resolution_position(current_resolution);
    show_selector_rows();
}

// Covers the arrows of a settings row that cannot step further; an empty list covers both.
void draw_off_arrows(int settings_row, int row, int count, int bx, int by) {
    const int y = by + settings_control_top(settings_row);
    if (row <= 0) draw_sprite(left_off_sprite, bx + settings_left_control, y);
    if (row >= count - 1) draw_sprite(right_off_sprite, bx + settings_right_control, y);
}

// Draws a selector's picture on its row.
void draw_selector(int slot, int settings_row, int bx, int by) {
    draw_sprite(slot, bx + settings_selector_left, by + settings_row_top(settings_row));
}

void step_language(int step) {
    const int row = language_row + step;
    if (row < 0 || row >= language_count()) return;
    language_row = row;
    pending_language = language_list[row].code;
    clip_list_row(language_list_sprite, row);
}

void step_display_mode(int step) {
    const int mode = pending_mode() + step;
    if (mode < 0 || mode > last_display_mode) return;
    pending_display_mode = static_cast<DisplayMode>(mode);
    clip_list_row(display_list_sprite, mode);
}

void step_resolution(int step) {
    if (pending_display_mode != DisplayMode::Windowed) return;
    const int row = resolution_row + step;
    if (row < 0 || row >= resolution_count()) return;
    resolution_row = row;
    pending_resolution = resolution_list[row];
    clip_list_row(resolution_list_sprite, row);
    clip_list_row(resolution_list_inactive_sprite, row);
}

// Returns true when the point lies inside one of the 20-pixel arrow or box areas.
bool control_hit(int entry, int px, int py) {
    return layout_entry_hit(entry, px, py, settings_control_size);
}

} // namespace

int language_row = 0;
int resolution_row = 0;

void open_settings() {
    game_state = GameState::SettingsScreen;
    take_current_settings();
}

void draw_settings() {
    const int w = screen_width;
    const int bx = dialog_left();
    const int by = dialog_top();
    dialog_frame();
    draw_sprite(settings_sprite, (w - sprite_width(settings_sprite)) / 2, by + dialog_heading_top);
    draw_sprite_blended(divider_sprite, (w - sprite_width(divider_sprite)) / 2,
                        by + dialog_divider_top);
    draw_sprite(settings_block_sprite, bx + settings_label_left, by + settings_label_block_top);
    draw_sprite(ok_sprite, bx + dialog_button_inset, by + dialog_buttons_top);
    draw_sprite(cancel_sprite,
                bx + dialog_width() - sprite_width(cancel_sprite) - dialog_button_inset,
                by + dialog_buttons_top);

    draw_selector(language_list_sprite, RowLanguage, bx, by);
    draw_off_arrows(RowLanguage, language_row, language_count(), bx, by);

    draw_sprite(pending_music != 0 ? box_ticked_sprite : box_empty_sprite,
                bx + settings_left_control, by + settings_control_top(RowMusic));

    draw_selector(display_list_sprite, RowDisplay, bx, by);
    draw_off_arrows(RowDisplay, pending_mode(), last_display_mode + 1, bx, by);

    // The resolution only counts for the windowed display; otherwise it is shown greyed out
    // with both arrows covered.
    if (pending_display_mode == DisplayMode::Windowed) {
        draw_selector(resolution_list_sprite, RowResolution, bx, by);
        draw_off_arrows(RowResolution, resolution_row, resolution_count(), bx, by);
    } else {
        draw_selector(resolution_list_inactive_sprite, RowResolution, bx, by);
        draw_off_arrows(RowResolution, 0, 0, bx, by);
    }
}

int click_settings(int px, int py) {
    if (layout_entry_hit(LayoutSettingsOk, px, py, button_height)) {
        apply_settings();
        full_screen_click_pause();
        return 1;
    }
    if (layout_entry_hit(LayoutCancel, px, py, button_height)) {
        cancel_settings();
        full_screen_click_pause();
        return 0;
    }
    // Arrows and the box pause first, so a held button steps about ten times a second.
    struct Control {
        int entry;
        void (*act)(int);
        int step;
    };
    static constexpr Control controls[] = {
        {LayoutMusicBox, nullptr, 0},
        {LayoutLanguageLeft, step_language, -1},
        {LayoutLanguageRight, step_language, 1},
        {LayoutDisplayLeft, step_display_mode, -1},
        {LayoutDisplayRight, step_display_mode, 1},
        {LayoutResolutionLeft, step_resolution, -1},
        {LayoutResolutionRight, step_resolution, 1},
    };
    for (const Control& control : controls) {
        if (!control_hit(control.entry, px, py)) continue;
        full_screen_click_pause();
        if (control.act == nullptr) {
            pending_music = pending_music != 0 ? 0 : 1;
        } else {
            control.act(control.step);
        }
        return 0;
    }
    return 0;
}

void apply_settings() {
    // What the settings write to the log comes after the result of a screenshot taken before.
    finish_screenshot(true);
    if (pending_language != current_language) {
        change_language(pending_language);
        // Also clips the display-mode list to the row of the current display mode.
        build_text_sprites(false);
    }

    if (current_music != 0 && pending_music == 0) {
        stop_sound(music_sound);
        current_music = 0;
    } else if (current_music == 0 && pending_music != 0) {
        play_sound(music_sound, 1);
        current_music = 1;
    }

    spare_next_minimize = false;
    const bool mode_changed = pending_display_mode != current_display_mode;
    const bool resolution_changed = pending_display_mode == DisplayMode::Windowed &&
                                    current_display_mode == DisplayMode::Windowed &&
                                    pending_resolution != current_resolution;
    if (mode_changed || resolution_changed) {
        reopen_display(pending_display_mode, pending_resolution);
    }

    game_state = GameState::MainMenu;
}

void cancel_settings() {
    take_current_settings();
    game_state = GameState::MainMenu;
}
