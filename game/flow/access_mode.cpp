// The access mode's switches and its frame: turning the mode and speech on, reading the
// navigation keys and the controller once a frame, and the phrases that follow what happened in
// it. What the focus does on each screen lives in the access_* files beside this one.

#include "game/flow/access_mode.h"

#include <cstdio>
#include <string>

#include "game/content/assets.h"
#include "game/content/card_names.h"
#include "game/content/languages.h"
#include "game/flow/access_parts.h"
#include "game/flow/access_settings.h"
#include "game/flow/back_action.h"
#include "game/flow/edge_sound.h"
#include "game/flow/frame_needs.h"
#include "game/flow/spoken_feedback.h"
#include "platform/input/input.h"
#include "platform/speech/screen_reader.h"
#include "platform/util/files.h"

namespace {

// What the last frame showed, so that the next one can tell what changed.
struct Seen {
    GameState state = GameState::Splash;
    int picks = 0;
    int cards_left = 0;
    std::string language;
    bool controller = false;
};
Seen seen;
bool speech_started = false;
bool reader_answered = false; // the screen reader check's answer has been taken

void report_lost_controllers() {
    static bool reported = false;
    if (gamepad_lost() && !reported) {
        reported = true;
        std::fputs("Quillora: the game controller was unplugged; play goes on with the keyboard "
                   "and the mouse until one is plugged in again\n",
                   stderr);
    }
}

// Says when a controller is plugged in or unplugged.
void follow_controller() {
    const bool connected = gamepad_connected() != 0;
    if (connected == seen.controller) return;
    seen.controller = connected;
    say(phrase(connected ? "tSpeechPADON" : "tSpeechPADOFF"));
}

bool parameter_given(const char* name) {
    for (int i = 0; i < count_program_parameters(); ++i)
        if (program_parameter(i) == name) return true;
    return false;
}

// Starts the synthesiser the first time speech is wanted, at the chosen rate and volume.
void start_speech_once() {
    if (speech_started) return;
    speech_started = start_spoken_feedback();
    apply_speech_settings();
}

// The screen reader's answer comes from a helper thread, a few frames after the start or,
// with a bus that is slow to answer, later; a reader found then turns speech on.
void follow_screen_reader() {
    if (reader_answered || screen_reader_answer() < 0) return;
    reader_answered = true;
    if (screen_reader_answer() == 1) enter_access_mode(true);
}

// A phrase waiting for the one before to end is started by a frame.
int waiting_phrase_frames() {
    return access_phrase_waiting() ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool waiting_phrase = register_frame_need(waiting_phrase_frames);

} // namespace

bool access_mode = false;
bool speech_on = false;
bool focus_shown = false;
int focus_item = 0;
BoardPlace board_focus = {0, 0};

void apply_speech_settings() {
    if (speech_started) tune_speech(access_settings.speech_rate, access_settings.speech_volume);
}

void enter_access_mode(bool with_speech) {
    if (!access_mode) {
        access_mode = true;
        load_card_names(data_pack_path());
        seen.state = game_state;
        seen.picks = picks;
        seen.cards_left = cards_left;
        seen.language = current_language;
        seen.controller = gamepad_connected() != 0;
        focus_item = default_focus(game_state);
        credits_line = -1;
        load_edge_sound();
        if (access_settings.high_contrast) apply_contrast();
    }
    if (with_speech && !speech_on) {
        start_speech_once();
        speech_on = true;
    }
}

void start_access_mode() {
    load_access_settings(save_dir);
    // The controller service is always read, so a pad plugged in later turns the mode on.
    init_gamepad();
    start_screen_reader_check();
    const bool speak = parameter_given("/SPEAK");
    if (speak || parameter_given("/KEYS") || gamepad_connected()) enter_access_mode(speak);
}

void switch_speech() {
    if (!access_mode) return;
    if (speech_on) {
        say(phrase("tSpeechSPEECHOFF"));
        speech_on = false;
        return;
    }
    start_speech_once();
    speech_on = true;
    say(phrase("tSpeechSPEECHON"));
}

void hide_focus() {
    focus_shown = false;
}

void handle_access_input() {
    follow_screen_reader();
    const bool controller_seen = examine_gamepad() != 0;
    report_lost_controllers();
    if (key_presses(key_f1, 0)) help_key();
    if (!access_mode) {
        // A controller plugged in during play turns the mode on (without speech).
        if (!controller_seen) return;
        enter_access_mode(false);
    }
    follow_controller();
    if (key_presses(key_v, 0)) switch_speech();
    handle_own_keys();

    navigate(read_moves());

    const bool space_acts = focus_shown && game_state == GameState::Playing;
    if (key_presses(key_return, 0) || key_presses(key_pad_enter, 0) ||
        gamepad_presses(gamepad_accept) || (space_acts && key_presses(key_space, 0)))
        enter_pressed();
    if (gamepad_presses(gamepad_back)) escape_current_state();
    if (gamepad_presses(gamepad_start)) start_button();
}

void follow_access_changes() {
    if (!access_mode) return;
    if (current_language != seen.language) {
        seen.language = current_language;
        if (speech_started) follow_speech_language();
    }
    pump_spoken_feedback();
    if (game_state != seen.state) {
        focus_item = default_focus(game_state);
        credits_line = -1;
        if (game_state == GameState::Playing &&
            !on_board(board_cell(board_focus.column, board_focus.row)))
            board_focus = first_card_place();
        seen.state = game_state;
        seen.picks = picks;
        seen.cards_left = cards_left;
        // Each new screen says where the focus is (or its question), so a player who cannot
        // see it knows where a key press starts from. The well-done screen comes by itself
        // after the last pair, whose phrase is heard whole first.
        if (game_state == GameState::WellDone)
            say_after_result(screen_phrase(game_state));
        else
            say(screen_phrase(game_state));
        return;
    }
    if (picks > seen.picks) {
        const bool second = picks == 2;
        const std::string words = turned_phrase(second ? second_pick : first_pick, second);
        if (second)
            say_result(words);
        else
            say(words);
    }
    // A pair left the board under the focus: the focus goes to the nearest card still there.
    if (cards_left < seen.cards_left && game_state == GameState::Playing &&
        !on_board(board_cell(board_focus.column, board_focus.row))) {
        board_focus = nearest_card_place(board_focus);
        say_after_result(card_phrase(board_focus));
    }
    seen.picks = picks;
    seen.cards_left = cards_left;
}

bool access_phrase_waiting() {
    return access_mode && phrase_waiting();
}

void save_access_mode_settings() {
    if (!save_access_settings(save_dir))
        std::fputs("Quillora: the access mode's settings could not be saved\n", stderr);
}

void release_access_mode() {
    if (speech_started) release_spoken_feedback();
    speech_started = false;
}
