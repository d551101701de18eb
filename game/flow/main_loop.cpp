// The main loop. One pass is one frame: window events (windowed displays), present, the
// inactive screen, drawing by game state, the full-screen pointer and clicks, the splash and
// title timers, the card logic, the keys; the loop then checks whether to end.
#include "game/flow/main_loop.h"

#include "game/config/screenshot.h"
#include "game/content/assets.h"
#include "game/content/display.h"
#include "game/content/screen_pictures.h"
#include "game/content/sprite_slots.h"
#include "game/flow/access_mode.h"
#include "game/flow/back_action.h"
#include "game/flow/board.h"
#include "game/flow/credits_screen.h"
#include "game/flow/frame_needs.h"
#include "game/flow/main_menu.h"
#include "game/flow/menu_notice.h"
#include "game/flow/questions.h"
#include "game/flow/settings_screen.h"
#include "game/flow/program_end.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"
#include "platform/sound/sound.h"
#include "platform/util/dates.h"
#include "platform/util/free_memory.h"
#include "platform/util/stop_signals.h"

#include <algorithm>

namespace {

constexpr int splash_frames = 100;
constexpr int title_frames = 100;
constexpr int inactive_pause = 100;
// The longest a still screen sleeps in one go: a stop signal is noticed within it.
constexpr int still_wake_interval = 1000;

// Set while the full-screen display is inactive, so that the music it paused plays on when
// the display comes back, as activation does in the windowed displays.
bool screen_was_inactive = false;

// Set when a full-screen press of the left button has moved the game to another state or
// ticked the music box: the press is then spent until the button is let go, so the next
// screen does not take the same press as its own click. Kept across a re-opened display, whose
// windowed form would otherwise take the release as a click.
bool left_press_spent = false;

// Set once a still period has handed the memory freed before it back to the system.
bool memory_returned = false;

// The splash and title count frames on their timers.
int intro_frames() {
    return game_state == GameState::Splash || game_state == GameState::Title ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool intro_timers = register_frame_need(intro_frames);

// A button held in full screen acts again in every frame.
int held_button_frames() {
    return current_display_mode == DisplayMode::Fullscreen &&
                   (mouse_button(mouse_left) || mouse_button(mouse_right))
               ? 0
               : no_frame_needed;
}
[[maybe_unused]] const bool held_button = register_frame_need(held_button_frames);

bool in_window() {
    return current_display_mode == DisplayMode::Windowed ||
           current_display_mode == DisplayMode::Borderless;
}

void pause_playing_music() {
    if (sound_status(music_sound) == sound_playing) pause_sound(music_sound);
}

void resume_paused_music() {
    if (sound_status(music_sound) == sound_paused) resume_sound(music_sound);
}

// The click of the current game state at a screen position; true when it was OK of the
// settings screen and the settings were applied.
bool click_current_state(int x, int y) {
    switch (game_state) {
    case GameState::Playing:
        pick_card_at(x, y);
        break;
    case GameState::MainMenu:
        // A notice over the menu takes the click anywhere, and only goes away.
        if (menu_notice_showing()) {
            dismiss_menu_notice();
            break;
        }
        click_main_menu(x, y);
        break;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        click_question_box(x, y);
        break;
    case GameState::SettingsScreen:
        return click_settings(x, y) != 0;
    case GameState::CreditsScreen:
        click_credits_screen(x, y);
        break;
    case GameState::WellDone:
        game_state = GameState::MainMenu;
        break;
    case GameState::Splash:
    case GameState::Title:
        break;
    }
    return false;
}

// Step 1: every pending window event; stops early once the settings were applied, leaving the
// rest of the queue to the next frame (the display behind it may be a new one).
void handle_window_events() {
    for (int event = poll_window_event(); event != 0; event = poll_window_event()) {
        switch (event) {
        case window_activated:
        case window_restored:
            resume_paused_music();
            break;
        case window_minimized:
            if (current_display_mode == DisplayMode::Windowed) pause_playing_music();
            break;
        case window_deactivated:
            if (current_display_mode == DisplayMode::Borderless) {
                pause_playing_music();
                // The focus change of a re-opened display must not hide the new window.
                if (spare_next_minimize)
                    spare_next_minimize = false;
                else
                    set_window_state(game_window, window_state_minimized);
            }
            break;
        case right_click:
            hide_focus();
            if (game_state == GameState::Playing) game_state = GameState::MainMenu;
            break;
        case left_click:
            hide_focus();
            if (left_press_spent) {
                left_press_spent = false;
                break;
            }
            if (click_current_state(window_mouse_x(game_window), window_mouse_y(game_window)))
                return;
            break;
        case window_repaint:
            flip_buffers();
            break;
        case close_requested:
            quit_requested = true;
            break;
        default:
            break;
        }
    }
}

// Step 4: the screen of the current state; the full-screen pictures cover everything, so
// the screen is never cleared.
void draw_current_state() {
    switch (game_state) {
    case GameState::Splash:
        draw_sprite(splash_sprite, 0, 0);
        return;
    case GameState::Title:
        draw_sprite(title_sprite, 0, 0);
        return;
    default:
        break;
    }
    draw_sprite(background_sprite, 0, 0);
    draw_board();
    switch (game_state) {
    case GameState::MainMenu:
        draw_main_menu();
        draw_menu_notice();
        break;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        draw_question_box();
        break;
    case GameState::SettingsScreen:
        draw_settings();
        break;
    case GameState::CreditsScreen:
        draw_credits_screen();
        break;
    case GameState::WellDone:
        draw_well_done();
        break;
    default:
        break;
    }
}

// A spent press whose release no window reported (let go outside it, or before the re-opened
// window took the focus) is over once the button is seen up.
void forget_released_press() {
    if (left_press_spent && examine_mouse() && !mouse_button(mouse_left)) left_press_spent = false;
}

// Step 5: full screen only. The game draws its own pointer and reads held buttons, so a held
// left button acts again in later frames (the screens pause 100 ms per full-screen click),
// unless its press is spent: the settings arrows step on while held, but a press that changed
// the state or the music box acts once.
void handle_full_screen_pointer() {
    if (!examine_mouse()) return;
    const int x = mouse_x();
    const int y = mouse_y();
    const bool on_board = game_state != GameState::Splash && game_state != GameState::Title;
    if (on_board) draw_sprite_blended(pointer_sprite, x, y);
    if (mouse_button(mouse_left) || mouse_button(mouse_right)) hide_focus();
    if (!mouse_button(mouse_left)) {
        left_press_spent = false;
    } else if (!left_press_spent) {
        const GameState state_before = game_state;
        const int32_t music_box_before = pending_music;
        if (game_state == GameState::WellDone) {
            delay(inactive_pause);
            game_state = GameState::MainMenu;
        } else {
            click_current_state(x, y);
        }
        left_press_spent = game_state != state_before || pending_music != music_box_before;
    }
    if (mouse_button(mouse_right) && game_state == GameState::Playing)
        game_state = GameState::MainMenu;
}

// Steps 6 and 7: the title's first count falls into the frame that ends the splash.
void advance_timers() {
    if (game_state == GameState::Splash && ++frame_timer > splash_frames) {
        game_state = GameState::Title;
        frame_timer = 0;
    }
    if (game_state == GameState::Title && ++frame_timer > title_frames) {
        game_state = GameState::MainMenu;
        frame_timer = 0;
    }
}

void toggle_music() {
    if (current_music == 1) {
        stop_sound(music_sound);
        current_music = 0;
    } else {
        play_sound(music_sound, 1);
        current_music = 1;
    }
}

// While a notice shows over the menu, a controller's A, B or Start dismisses it as the keys
// do, and the access mode neither moves nor acts under it.
void answer_menu_notice() {
    examine_gamepad();
    if (gamepad_presses(gamepad_accept) | gamepad_presses(gamepad_back) |
        gamepad_presses(gamepad_start))
        dismiss_menu_notice();
}

// Step 9, in its order. M is not even queried in the settings screen: a key counts only when
// an earlier query saw it down, so M held there does nothing when it is let go elsewhere.
void handle_keys() {
    examine_keyboard();
    // A notice over the menu takes the keys that answer a box, before the menu or the access
    // mode can act on them.
    if (menu_notice_showing() && (key_released(key_return) | key_released(key_pad_enter) |
                                  key_released(key_space) | key_released(key_escape))) {
        dismiss_menu_notice();
        return;
    }
    if (key_released(key_s)) save_screenshot();
    if (game_state != GameState::SettingsScreen && key_released(key_m)) toggle_music();
    if (key_released(key_escape)) escape_current_state();
    if (key_released(key_space)) skip_intro();
}

} // namespace

bool screen_is_still() {
    if (quit_requested || !is_screen_active()) return false;
    if (next_frame_needed() == 0) return false;
    return frame_unchanged() != 0;
}

void wait_while_still() {
    if (!screen_is_still()) {
        memory_returned = false;
        return;
    }
    // The wait ends by the nearest timer's need at the latest.
    const int need = next_frame_needed();
    const int wait =
        need == no_frame_needed ? still_wake_interval : std::min(need, still_wake_interval);
    // With nothing sounding the audio device's thread would wake for every buffer of silence.
    // Closing it takes SDL some 130 ms, and a sound started meanwhile waits for that, so it is
    // done only once the screen has stood still a whole interval, when a click is least likely.
    if (wait_for_event(wait) != 0 || wait != still_wake_interval) return;
    quiet_sound_device();
    // What the frames before freed (pictures decoded, a display re-opened) need not stay
    // resident while the screen stands; once a still period is enough.
    if (!memory_returned) return_free_memory();
    memory_returned = true;
}

void run_frame() {
    finish_screenshot(false);
    // A stop signal from the system counts as a close request in every display mode.
    if (stop_signal_received()) quit_requested = true;
    if (in_window()) {
        handle_window_events();
        forget_released_press();
    }
    flip_buffers();
    show_screen_pictures(game_state);
    release_hidden_faces();

    if (!is_screen_active()) {
        pause_playing_music();
        quiet_sound_device();
        screen_was_inactive = true;
        delay(inactive_pause);
        flip_buffers();
        return;
    }
    if (screen_was_inactive) {
        screen_was_inactive = false;
        if (current_display_mode == DisplayMode::Fullscreen) resume_paused_music();
    }

    draw_current_state();
    if (!menu_notice_showing()) draw_access_focus();
    if (current_display_mode == DisplayMode::Fullscreen) handle_full_screen_pointer();
    advance_timers();
    update_turn();
    handle_keys();
    if (menu_notice_showing()) {
        answer_menu_notice();
    } else {
        handle_access_input();
    }
    follow_access_changes();
    announce_menu_notice();
}

void main_loop() {
    for (;;) {
        wait_while_still();
        run_frame();
        if (quit_requested) shut_down();
    }
}
