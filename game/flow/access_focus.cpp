// The focus of whichever screen shows: the navigation keys and the controller move it, Enter acts
// on it (a click at the centre of what it marks, so every rule of the click holds), its phrase
// names it and its ring marks it. The screens' own parts know the details.

#include <string>
#include <vector>

#include "game/content/languages.h"
#include "game/flow/access_mode.h"
#include "game/flow/access_parts.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/frame_needs.h"
#include "game/flow/settings_screen.h"
#include "game/flow/spoken_feedback.h"
#include "platform/input/input.h"

namespace {

// The arrows and Tab in the order they were pressed, so that keys typed faster than the frames
// come all count, each where it was aimed.
void read_keyboard_moves(std::vector<Move>& moves) {
    const struct {
        int key;
        Move move;
    } arrows[] = {
        {key_up, MoveUp}, {key_down, MoveDown}, {key_left, MoveLeft}, {key_right, MoveRight}};
    int shifted = 0;
    for (int i = 0; const int code = key_press_in_order(i, &shifted); ++i) {
        if (code == key_tab) moves.push_back(shifted ? MovePrevious : MoveNext);
        for (const auto& a : arrows)
            if (code == a.key) moves.push_back(a.move);
    }
}

// A held d-pad or stick repeats by the clock, with no event to wake a wait.
int held_pad_frames() {
    return gamepad_direction_held() ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool held_pad = register_frame_need(held_pad_frames);

// The controller keeps no order between its directions, only how often each was pressed.
void read_pad_moves(std::vector<Move>& moves) {
    const struct {
        int button;
        Move move;
    } directions[] = {{gamepad_up, MoveUp},
                      {gamepad_down, MoveDown},
                      {gamepad_left, MoveLeft},
                      {gamepad_right, MoveRight}};
    for (const auto& d : directions) moves.insert(moves.end(), gamepad_presses(d.button), d.move);
}

// Moves the focus of the current screen; true when there is a focus on this screen.
bool move_focus(Move move) {
    switch (game_state) {
    case GameState::Playing:
        move_board_focus(move);
        return true;
    case GameState::MainMenu:
        move_menu_focus(move);
        return true;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        move_question_focus(move);
        return true;
    case GameState::SettingsScreen:
        move_settings_focus(move);
        return true;
    case GameState::CreditsScreen:
        move_credits_focus(move);
        return true;
    default:
        return false;
    }
}

// Enter, keypad Enter, Space with the focus shown, the controller's A: a click on the focus.
void act_on_focus() {
    switch (game_state) {
    case GameState::Playing:
        if (focus_shown) act_on_board_focus();
        break;
    case GameState::MainMenu:
        if (focus_shown) act_on_menu_focus();
        break;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        if (focus_shown) act_on_question_focus();
        break;
    case GameState::SettingsScreen:
        if (focus_shown) act_on_settings_focus();
        break;
    case GameState::CreditsScreen:
        act_on_credits_focus();
        break;
    case GameState::WellDone:
        game_state = GameState::MainMenu;
        break;
    default:
        break;
    }
}

// One navigation request: the first one only shows the focus where it is. True when the focus
// showed or moved, so that its phrase is due; a move that gets nowhere sounds the edge, and a
// settings selector says its own value.
bool take_move(Move move) {
    if (move == MoveNone) return false;
    if (!focus_shown) {
        if (game_state == GameState::Playing) {
            if (!on_board(board_cell(board_focus.column, board_focus.row)))
                board_focus = first_card_place();
        }
        const bool has_focus =
            game_state == GameState::Playing ||
            (game_state >= GameState::MainMenu && game_state <= GameState::QuitQuestion);
        if (!has_focus) return false;
        focus_shown = true;
        return true;
    }
    if (step_focused_selector(move)) return false;
    const BoardPlace board_before = board_focus;
    const int item_before = focus_item;
    const int line_before = credits_line;
    if (!move_focus(move)) return false;
    const bool moved = board_focus.column != board_before.column ||
                       board_focus.row != board_before.row || focus_item != item_before ||
                       credits_line != line_before;
    if (!moved) play_edge_sound();
    return moved;
}

} // namespace

std::vector<Move> read_moves() {
    std::vector<Move> moves;
    read_keyboard_moves(moves);
    read_pad_moves(moves);
    return moves;
}

void navigate(const std::vector<Move>& moves) {
    bool phrase_due = false;
    for (const Move move : moves)
        if (take_move(move)) phrase_due = true;
    // Requests typed within one frame are heard as where they led, not each on the way.
    if (phrase_due) say(focus_phrase());
}

// The credits and the well-done screen have one thing to do, so Enter does it at once.
void enter_pressed() {
    const bool single = game_state == GameState::CreditsScreen || game_state == GameState::WellDone;
    if (!focus_shown && !single) {
        navigate({MoveDown});
        return;
    }
    act_on_focus();
}

void start_button() {
    switch (game_state) {
    case GameState::Splash:
    case GameState::Title:
        game_state = GameState::MainMenu;
        frame_timer = 0;
        break;
    case GameState::MainMenu:
        start_from_menu();
        break;
    case GameState::SettingsScreen:
        cancel_settings();
        break;
    default:
        game_state = GameState::MainMenu;
        break;
    }
}

int default_focus(GameState state) {
    switch (state) {
    case GameState::MainMenu:
        return game_in_progress ? FocusContinue : FocusStart;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        // The answer that changes nothing is the safe one to start on.
        return FocusNo;
    default:
        return 0;
    }
}

std::string focus_phrase() {
    switch (game_state) {
    case GameState::Playing:
        return card_phrase(board_focus);
    case GameState::MainMenu:
        return menu_focus_phrase();
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        return question_focus_phrase();
    case GameState::SettingsScreen:
        return settings_focus_phrase();
    case GameState::CreditsScreen:
        return credits_focus_phrase();
    default:
        return "";
    }
}

std::string screen_phrase(GameState state) {
    switch (state) {
    case GameState::MainMenu:
    case GameState::SettingsScreen:
        return focus_phrase();
    case GameState::NewGameQuestion:
        return text("tQuestionsSTART") + " " + focus_phrase();
    case GameState::QuitQuestion:
        return text("tQuestionsQUIT") + " " + focus_phrase();
    case GameState::CreditsScreen:
        return text("tMenuCREDITS") + ". " + focus_phrase();
    case GameState::WellDone:
        return phrase("tSpeechWELLDONE");
    case GameState::Playing:
        return card_phrase(board_focus);
    default:
        return "";
    }
}

std::string place_phrase() {
    if (game_state != GameState::Playing) return screen_phrase(game_state);
    return card_phrase(board_focus, false) + "; " + pairs_left_phrase(cards_left);
}

void click_layout(int entry, int height, void (*click)(int, int)) {
    const LayoutEntry& e = layout_table[entry];
    click(e.x + e.width / 2, e.y + height / 2);
}

void draw_padded_ring(int x, int y, int width, int height) {
    constexpr int room = 4;
    draw_focus_ring(x - room, y - room, width + 2 * room, height + 2 * room);
}

void draw_button_ring(const LayoutEntry& e) {
    int top = 0, bottom = 0;
    button_ink_rows(top, bottom);
    draw_padded_ring(e.x, e.y + top, e.width, bottom - top);
}

void draw_access_focus() {
    if (!access_mode || !focus_shown) return;
    switch (game_state) {
    case GameState::Playing:
        draw_board_ring();
        break;
    case GameState::MainMenu:
        draw_menu_ring();
        break;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        draw_question_ring();
        break;
    case GameState::SettingsScreen:
        draw_settings_ring();
        break;
    case GameState::CreditsScreen:
        draw_credits_ring();
        break;
    default:
        break;
    }
}
