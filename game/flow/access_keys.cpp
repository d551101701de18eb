// The access mode's own keys: R repeats where the focus is, B switches brief phrases, H the high
// contrast look, [ ] step the speech rate and - = its volume; F1 turns the mode on or says the
// keys.

#include <algorithm>
#include <string>

#include "game/content/languages.h"
#include "game/flow/access_mode.h"
#include "game/flow/access_parts.h"
#include "game/flow/access_settings.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/settings_screen.h"
#include "game/flow/spoken_feedback.h"
#include "platform/input/input.h"

namespace {

// Steps the speech rate or volume within its range and says the new value; the edge sound
// at either end.
void step_speech_setting(int& value, int step, int lowest, int highest, const char* key) {
    const int next = std::clamp(value + step, lowest, highest);
    if (next == value) play_edge_sound();
    value = next;
    access_settings_changed();
    apply_speech_settings();
    say(phrase(key, {{"{value}", std::to_string(value)}}));
}

void switch_contrast() {
    access_settings.high_contrast = !access_settings.high_contrast;
    access_settings_changed();
    apply_contrast();
    say(phrase(access_settings.high_contrast ? "tSpeechCONTRASTON" : "tSpeechCONTRASTOFF"));
}

void switch_brief() {
    access_settings.brief = !access_settings.brief;
    access_settings_changed();
    say(phrase(access_settings.brief ? "tSpeechBRIEF" : "tSpeechFULL"));
}

} // namespace

void apply_contrast() {
    high_contrast_texts = access_settings.high_contrast;
    set_focus_ring_high_contrast(access_settings.high_contrast);
    build_text_sprites(true);
    if (game_state == GameState::SettingsScreen) show_selector_rows();
}

void handle_own_keys() {
    if (key_presses(key_r, 0)) say(place_phrase());
    if (key_presses(key_b, 0)) switch_brief();
    if (key_presses(key_h, 0)) switch_contrast();
    AccessSettings& a = access_settings;
    const int rate_step = key_presses(key_right_bracket, 1) - key_presses(key_left_bracket, 1);
    if (rate_step != 0)
        step_speech_setting(a.speech_rate, rate_step * speech_rate_step, speech_rate_lowest,
                            speech_rate_highest, "tSpeechRATE");
    const int volume_step = key_presses(key_equals, 1) + key_presses(key_pad_plus, 1) -
                            key_presses(key_minus, 1) - key_presses(key_pad_minus, 1);
    if (volume_step != 0)
        step_speech_setting(a.speech_volume, volume_step * speech_volume_step, speech_volume_lowest,
                            100, "tSpeechVOLUME");
}

void help_key() {
    if (access_mode && speech_on) {
        say(phrase("tSpeechKEYHELP"));
        return;
    }
    enter_access_mode(true);
    say(phrase("tSpeechACCESSON"));
}
