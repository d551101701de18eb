// The way back out of each screen, shared by the keyboard and the controller.

#include "game/flow/back_action.h"

#include "game/flow/access_state.h"
#include "game/flow/settings_screen.h"
#include "game/program_state.h"

void skip_intro() {
    if (game_state == GameState::Splash) {
        game_state = GameState::Title;
        frame_timer = 0;
    } else if (game_state == GameState::Title) {
        game_state = GameState::MainMenu;
        frame_timer = 0;
    }
}

void escape_current_state() {
    switch (game_state) {
    case GameState::Splash:
    case GameState::Title:
        skip_intro();
        break;
    case GameState::MainMenu:
        // In the access mode a player who may not see the screen is asked first.
        if (access_mode)
            game_state = GameState::QuitQuestion;
        else
            quit_requested = true;
        break;
    case GameState::SettingsScreen:
        cancel_settings();
        break;
    default:
        game_state = GameState::MainMenu;
        break;
    }
}
