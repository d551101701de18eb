// The access mode on the settings screen: the focus walks the four rows and the two buttons, Left
// and Right step a selector as its arrows do, and each value is said as it changes.

#include <string>

#include "game/content/dialog_layout.h"
#include "game/content/languages.h"
#include "game/content/settings_rows.h"
#include "game/flow/access_parts.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/settings_screen.h"
#include "game/flow/spoken_feedback.h"

namespace {

constexpr int settings_items = 6;

int settings_click_result = 0;
void click_settings_returning(int x, int y) {
    settings_click_result = click_settings(x, y);
}

// The arrow (or the music box) of the focused selector on the given side.
void step_selector(int item, int side) {
    static constexpr int left_entries[] = {LayoutLanguageLeft, LayoutMusicBox, LayoutDisplayLeft,
                                           LayoutResolutionLeft};
    static constexpr int right_entries[] = {LayoutLanguageRight, LayoutMusicBox, LayoutDisplayRight,
                                            LayoutResolutionRight};
    if (item < FocusLanguage || item > FocusResolution) return;
    const int entry = side < 0 ? left_entries[item] : right_entries[item];
    // The arrow areas are square whatever their layout width says.
    const LayoutEntry& e = layout_table[entry];
    click_settings_returning(e.x + settings_control_size / 2, e.y + settings_control_size / 2);
}

// "1280x720" read as "1280 by 720" in the game's language.
std::string resolution_words(const std::string& resolution) {
    const size_t x = resolution.find('x');
    if (x == std::string::npos) return resolution;
    return phrase("tSpeechBY",
                  {{"{width}", resolution.substr(0, x)}, {"{height}", resolution.substr(x + 1)}});
}

// The code of the language the selector shows, or "" when its row is out of the list.
std::string selected_language_code() {
    return language_row >= 0 && language_row < static_cast<int>(language_list.size())
               ? language_list[language_row].code
               : "";
}

std::string selector_value(int item) {
    switch (item) {
    case FocusLanguage:
        return language_row >= 0 && language_row < static_cast<int>(language_list.size())
                   ? language_list[language_row].name
                   : pending_language;
    case FocusMusic:
        return phrase(pending_music != 0 ? "tSpeechMUSICON" : "tSpeechMUSICOFF");
    case FocusDisplay: {
        static constexpr const char* modes[] = {"tMenuFULLSCREEN", "tMenuWINDOWED",
                                                "tMenuBORDERLESS"};
        const int mode = static_cast<int>(pending_display_mode);
        return mode >= 0 && mode <= 2 ? text(modes[mode]) : "";
    }
    case FocusResolution:
        return resolution_words(pending_resolution);
    default:
        return "";
    }
}

// A ring around a settings row, from its label to its right arrow, thinned where needed so it
// stays in the room between two rows and never covers the next one.
void draw_settings_row_ring(int item) {
    // Beside the row there is room enough to keep the ring off the label's first letter.
    constexpr int side_room = 4;
    const int x = dialog_left() + settings_label_left - side_room;
    const int y = dialog_top() + settings_row_top(item);
    const int width =
        settings_right_control + settings_control_size - settings_label_left + 2 * side_room;
    const int room = (settings_row_pitch - settings_row_height) / 2;
    draw_focus_ring_within(x, y, width, settings_row_height, room);
}

} // namespace

void move_settings_focus(Move move) {
    if ((move == MoveUp || move == MovePrevious) && focus_item > 0)
        focus_item = focus_item == FocusCancel ? FocusResolution : focus_item - 1;
    if (move == MoveNext && focus_item < settings_items - 1) ++focus_item;
    if (move == MoveDown && focus_item < FocusOk) ++focus_item;
    if (focus_item >= FocusOk && (move == MoveLeft || move == MoveRight))
        focus_item = move == MoveLeft ? FocusOk : FocusCancel;
}

bool step_focused_selector(Move move) {
    if (game_state != GameState::SettingsScreen || focus_item > FocusResolution) return false;
    if (move != MoveLeft && move != MoveRight) return false;
    if (focus_item == FocusResolution && pending_display_mode != DisplayMode::Windowed) {
        play_edge_sound();
        say(phrase("tSpeechONLYWINDOWED"));
        return true;
    }
    const std::string before = selector_value(focus_item);
    step_selector(focus_item, move == MoveLeft ? -1 : 1);
    const std::string after = selector_value(focus_item);
    if (after == before) {
        play_edge_sound();
    } else if (focus_item == FocusLanguage) {
        // Each language's name in its own voice.
        say_in_language(after, selected_language_code());
    } else {
        say(after);
    }
    return true;
}

std::string settings_focus_phrase() {
    static constexpr const char* labels[] = {"tMenuLANGUAGE", "tMenuMUSIC", "tMenuGAMESCREEN",
                                             "tMenuSCREENMODE"};
    if (focus_item == FocusOk) return text("tMenuOK");
    if (focus_item == FocusCancel) return text("tMenuCANCEL");
    if (focus_item < FocusLanguage || focus_item > FocusResolution) return "";
    return phrase("tSpeechSELECTED",
                  {{"{label}", text(labels[focus_item])}, {"{value}", selector_value(focus_item)}});
}

void act_on_settings_focus() {
    if (focus_item == FocusOk)
        click_layout(LayoutSettingsOk, button_height, click_settings_returning);
    if (focus_item == FocusCancel)
        click_layout(LayoutCancel, button_height, click_settings_returning);
    if (focus_item == FocusMusic) step_focused_selector(MoveRight);
}

void draw_settings_ring() {
    if (focus_item >= FocusOk) {
        draw_button_ring(layout_table[focus_item == FocusOk ? LayoutSettingsOk : LayoutCancel]);
        return;
    }
    draw_settings_row_ring(focus_item);
}
