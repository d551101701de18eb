// The common frame of the menu and the dialogs, the strict hit test of the layout table's click
// areas, and the pause after a click in the full-screen display.

#include "game/flow/dialog_frame.h"

#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/program_state.h"
#include "platform/screen/sprites.h"
#include "platform/util/dates.h"

namespace {

constexpr int dark_intensity = 128;
constexpr int click_pause_ms = 100;

} // namespace

int dialog_left() {
    return (screen_width - sprite_width(dialog_box_sprite)) / 2;
}

int dialog_top() {
    return (screen_height - sprite_height(dialog_box_sprite)) / 2;
}

int dialog_width() {
    return sprite_width(dialog_box_sprite);
}

void dialog_frame() {
    const int bx = dialog_left();
    const int by = dialog_top();
    draw_sprite_blended(dark_layer_sprite, 0, 0, dark_intensity);
    // The shadow is placed by the box's corner, whatever the shadow's own size.
    draw_sprite_blended(dialog_shadow_sprite, bx + shadow_offset, by + shadow_offset,
                        dark_intensity);
    draw_sprite_blended(dialog_box_sprite, bx, by, 255);
}

bool layout_entry_hit(int entry, int px, int py, int height) {
    if (entry < 0 || entry >= layout_entries) return false;
    const LayoutEntry& e = layout_table[entry];
    return e.x < px && px < e.x + e.width && e.y < py && py < e.y + height;
}

void full_screen_click_pause() {
    // The full-screen button is polled every frame; without the pause one press would act
    // again in the next frames.
    if (current_display_mode == DisplayMode::Fullscreen) delay(click_pause_ms);
}
