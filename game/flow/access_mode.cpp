// The access mode: its switches, the focus of every screen and how the navigation keys and the
// controller move it, the actions of Enter (a click on the focused thing, at its centre, so
// every rule of the click holds), and the phrases that follow what happened in a frame.

#include "game/flow/access_mode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/content/card_names.h"
#include "game/content/languages.h"
#include "game/content/settings_rows.h"
#include "game/content/sprite_slots.h"
#include "game/content/text_sprites.h"
#include "game/flow/access_settings.h"
#include "game/flow/credits_screen.h"
#include "game/flow/dialog_frame.h"
#include "game/flow/edge_sound.h"
#include "game/flow/focus_ring.h"
#include "game/flow/frame_needs.h"
#include "game/flow/main_loop.h"
#include "game/flow/main_menu.h"
#include "game/flow/questions.h"
#include "game/flow/settings_screen.h"
#include "game/flow/spoken_feedback.h"
#include "game/program_state.h"
#include "platform/input/input.h"
#include "platform/screen/sprites.h"
#include "platform/speech/screen_reader.h"
#include "platform/util/files.h"

namespace {

constexpr int menu_entry_height = 80;
constexpr int button_height = 40;
constexpr int settings_items = 6;

// One navigation request of a frame, from the keyboard or the controller.
enum Move { MoveNone, MoveUp, MoveDown, MoveLeft, MoveRight, MoveNext, MovePrevious };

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
// The credits line last read on Return while speech is on; -1 before the first.
int credits_line = -1;

// --- The focus of each screen ----------------------------------------------------------------

bool on_board(const BoardCell& cell) {
    return cell.state == FaceDown || cell.state == FaceUp;
}

// The first card still on the board, row by row; the top-left place when none is.
BoardPlace first_card_place() {
    for (int r = 0; r < board_rows; ++r)
        for (int c = 0; c < board_columns; ++c)
            if (on_board(board_cell(c, r))) return {c, r};
    return {0, 0};
}

// The card still on the board nearest to a place (by the straight distance between the cells;
// among equals the one nearer the place's row, then the first in reading order); the place
// itself when no card is left.
BoardPlace nearest_card_place(BoardPlace from) {
    BoardPlace best = from;
    int best_distance = 1 << 20, best_rows = 1 << 20;
    for (int r = 0; r < board_rows; ++r) {
        for (int c = 0; c < board_columns; ++c) {
            if (!on_board(board_cell(c, r))) continue;
            const int dc = c - from.column, dr = r - from.row;
            const int distance = dc * dc + dr * dr;
            if (distance < best_distance ||
                (distance == best_distance && std::abs(dr) < best_rows)) {
                best = {c, r};
                best_distance = distance;
                best_rows = std::abs(dr);
            }
        }
    }
    return best;
}

} // namespace

// The nearest in the same row or column, else the nearest beyond it in that direction (closest
// line first), so no card left on the board is out of reach; the focus stays put at the edge.
BoardPlace next_card_place(BoardPlace from, int dc, int dr) {
    BoardPlace best = from;
    int best_side = 1 << 20, best_ahead = 1 << 20;
    for (int c = 0; c < board_columns; ++c) {
        for (int r = 0; r < board_rows; ++r) {
            if (!on_board(board_cell(c, r))) continue;
            const int ahead = dc != 0 ? (c - from.column) * dc : (r - from.row) * dr;
            const int side = dc != 0 ? std::abs(r - from.row) : std::abs(c - from.column);
            if (ahead <= 0) continue;
            if (side < best_side || (side == best_side && ahead < best_ahead)) {
                best = {c, r};
                best_side = side;
                best_ahead = ahead;
            }
        }
    }
    return best;
}

namespace {

bool continue_usable() {
    return game_in_progress;
}

int menu_step(int item, int step) {
    int next = item + step;
    if (next == FocusContinue && !continue_usable()) next += step;
    if (next < FocusStart || next > FocusQuit) return item;
    return next;
}

int default_focus(GameState state) {
    switch (state) {
    case GameState::MainMenu:
        return continue_usable() ? FocusContinue : FocusStart;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        // The answer that changes nothing is the safe one to start on.
        return FocusNo;
    default:
        return 0;
    }
}

// --- Clicks at the centre of what the focus marks ----------------------------------------------

void click_layout(int entry, int height, void (*click)(int, int)) {
    const LayoutEntry& e = layout_table[entry];
    click(e.x + e.width / 2, e.y + height / 2);
}

int settings_click_result = 0;
void click_settings_returning(int x, int y) {
    settings_click_result = click_settings(x, y);
}

void click_board_focus() {
    const BoardCell& cell = board_cell(board_focus.column, board_focus.row);
    pick_card_at(cell.x + card_size / 2, cell.y + card_size / 2);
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

// --- Phrases ---------------------------------------------------------------------------------

// A card's place and what shows of it; brief phrases give "2, 5" for a face-down card and only
// the name of a face.
std::string card_phrase(BoardPlace place, bool brief) {
    const BoardCell& cell = board_cell(place.column, place.row);
    const std::string row = std::to_string(place.row + 1);
    const std::string column = std::to_string(place.column + 1);
    if (cell.state == Gone) return "";
    if (cell.state == FaceDown)
        return brief ? row + ", " + column
                     : phrase("tSpeechFACEDOWN", {{"{row}", row}, {"{column}", column}});
    const std::string name = card_name(cell.card - first_face_sprite);
    if (brief) return name;
    return phrase("tSpeechFACEUP", {{"{row}", row}, {"{column}", column}, {"{name}", name}});
}

std::string card_phrase(BoardPlace place) {
    return card_phrase(place, access_settings.brief);
}

std::string pairs_left_phrase(int cards) {
    const int pairs = cards / 2;
    if (pairs == 1) return phrase("tSpeechONEPAIRLEFT");
    return phrase("tSpeechPAIRSLEFT", {{"{count}", std::to_string(pairs)}});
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

std::string selector_phrase(int item) {
    static constexpr const char* labels[] = {"tMenuLANGUAGE", "tMenuMUSIC", "tMenuGAMESCREEN",
                                             "tMenuSCREENMODE"};
    if (item == FocusOk) return text("tMenuOK");
    if (item == FocusCancel) return text("tMenuCANCEL");
    if (item < FocusLanguage || item > FocusResolution) return "";
    return phrase("tSpeechSELECTED",
                  {{"{label}", text(labels[item])}, {"{value}", selector_value(item)}});
}

// What the focus of the current screen is called.
std::string focus_phrase() {
    switch (game_state) {
    case GameState::Playing:
        return card_phrase(board_focus);
    case GameState::MainMenu: {
        static constexpr const char* entries[] = {"tMenuSTART", "tMenuCONTINUE", "tMenuSETTINGS",
                                                  "tMenuCREDITS", "tMenuQUIT"};
        return focus_item >= FocusStart && focus_item <= FocusQuit ? text(entries[focus_item]) : "";
    }
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        return text(focus_item == FocusYes ? "tMenuYES" : "tMenuNO");
    case GameState::SettingsScreen:
        return selector_phrase(focus_item);
    case GameState::CreditsScreen:
        return credits_line >= 0 && credits_line < static_cast<int>(credits_lines().size())
                   ? credits_lines()[credits_line]
                   : text("tMenuOK");
    default:
        return "";
    }
}

// What a screen says when it comes up.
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

// The phrase of a card just turned: its place and picture, and after the second card of a turn
// the result and what is left.
std::string turned_phrase(BoardPlace place, bool second) {
    std::string words = card_phrase(place);
    if (!second) return words;
    const BoardCell& a = board_cell(first_pick.column, first_pick.row);
    const BoardCell& b = board_cell(second_pick.column, second_pick.row);
    if (a.card != b.card) return words + ". " + phrase("tSpeechNOPAIR");
    words += ". " + phrase("tSpeechPAIR", {{"{name}", card_name(a.card - first_face_sprite)}});
    // The pair leaves the board once it has faded; the last one ends with the well-done screen.
    if (cards_left > 2) words += ". " + pairs_left_phrase(cards_left - 2);
    return words;
}

// Where the focus is, and on the board how many pairs are left (the R key).
std::string place_phrase() {
    if (game_state != GameState::Playing) return screen_phrase(game_state);
    return card_phrase(board_focus, false) + "; " + pairs_left_phrase(cards_left);
}

// --- Sounds and the speech settings ----------------------------------------------------------

// A key that can go no further, or asks for what is not there: the edge sound.
void edge() {
    play_edge_sound();
}

void apply_speech_settings() {
    if (speech_started) tune_speech(access_settings.speech_rate, access_settings.speech_volume);
}

// Steps the speech rate or volume within its range and says the new value; the edge sound
// at either end.
void step_speech_setting(int& value, int step, int lowest, int highest, const char* key) {
    const int next = std::clamp(value + step, lowest, highest);
    if (next == value) edge();
    value = next;
    access_settings_changed();
    apply_speech_settings();
    say(phrase(key, {{"{value}", std::to_string(value)}}));
}

// Renders the texts, and sets the ring, in the look the settings ask for.
void apply_contrast() {
    high_contrast_texts = access_settings.high_contrast;
    set_focus_ring_high_contrast(access_settings.high_contrast);
    build_text_sprites(true);
    if (game_state == GameState::SettingsScreen) show_selector_rows();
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

// The access mode's own keys: R repeats, B brief phrases, H high contrast, [ ] the speech rate,
// - = its volume.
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

// --- Input -----------------------------------------------------------------------------------

Move read_keyboard_move() {
    if (key_presses(key_up, 1)) return MoveUp;
    if (key_presses(key_down, 1)) return MoveDown;
    if (key_presses(key_left, 1)) return MoveLeft;
    if (key_presses(key_right, 1)) return MoveRight;
    const int tabs = key_presses(key_tab, 1);
    if (tabs) return key_presses(key_tab, 1, 1) ? MovePrevious : MoveNext;
    return MoveNone;
}

// A held d-pad or stick repeats by the clock, with no event to wake a wait.
int held_pad_frames() {
    return gamepad_direction_held() ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool held_pad = register_frame_need(held_pad_frames);

Move read_pad_move() {
    if (gamepad_presses(gamepad_up)) return MoveUp;
    if (gamepad_presses(gamepad_down)) return MoveDown;
    if (gamepad_presses(gamepad_left)) return MoveLeft;
    if (gamepad_presses(gamepad_right)) return MoveRight;
    return MoveNone;
}

// Moves the focus of the current screen; true when there is a focus on this screen.
bool move_focus(Move move) {
    switch (game_state) {
    case GameState::Playing: {
        static constexpr int dc[] = {0, 0, 0, -1, 1, 1, -1};
        static constexpr int dr[] = {0, -1, 1, 0, 0, 0, 0};
        board_focus = next_card_place(board_focus, dc[move], dr[move]);
        return true;
    }
    case GameState::MainMenu:
        if (move == MoveUp || move == MovePrevious) focus_item = menu_step(focus_item, -1);
        if (move == MoveDown || move == MoveNext) focus_item = menu_step(focus_item, 1);
        return true;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        if (move == MoveLeft || move == MovePrevious) focus_item = FocusYes;
        if (move == MoveRight || move == MoveNext) focus_item = FocusNo;
        return true;
    case GameState::SettingsScreen:
        if ((move == MoveUp || move == MovePrevious) && focus_item > 0)
            focus_item = focus_item == FocusCancel ? FocusResolution : focus_item - 1;
        if (move == MoveNext && focus_item < settings_items - 1) ++focus_item;
        if (move == MoveDown && focus_item < FocusOk) ++focus_item;
        if (focus_item >= FocusOk && (move == MoveLeft || move == MoveRight))
            focus_item = move == MoveLeft ? FocusOk : FocusCancel;
        return true;
    case GameState::CreditsScreen: {
        // With speech on, Up and Down read the lines one by one.
        const int lines = static_cast<int>(credits_lines().size());
        if (!speech_on) return true;
        if (move == MoveDown || move == MoveNext) credits_line = std::min(credits_line + 1, lines);
        if ((move == MoveUp || move == MovePrevious) && credits_line > 0) --credits_line;
        return true;
    }
    default:
        return false;
    }
}

// Return in the credits with speech on: the next line, then the end, then OK acts.
bool read_next_credits_line() {
    const int lines = static_cast<int>(credits_lines().size());
    if (!speech_on || credits_line >= lines) return false;
    ++credits_line;
    say(credits_line < lines ? credits_lines()[credits_line]
                             : phrase("tSpeechCREDITSEND") + ". " + text("tMenuOK"));
    return true;
}

// Left and Right on a selector step it as its arrows do, and say its new value.
bool step_focused_selector(Move move) {
    if (game_state != GameState::SettingsScreen || focus_item > FocusResolution) return false;
    if (move != MoveLeft && move != MoveRight) return false;
    if (focus_item == FocusResolution && pending_display_mode != DisplayMode::Windowed) {
        edge();
        say(phrase("tSpeechONLYWINDOWED"));
        return true;
    }
    const std::string before = selector_value(focus_item);
    step_selector(focus_item, move == MoveLeft ? -1 : 1);
    const std::string after = selector_value(focus_item);
    if (after == before) {
        edge();
    } else if (focus_item == FocusLanguage) {
        // Each language's name in its own voice.
        say_in_language(after, selected_language_code());
    } else {
        say(after);
    }
    return true;
}

// A navigation request: the first one only shows the focus where it is.
void navigate(Move move) {
    if (move == MoveNone) return;
    if (!focus_shown) {
        if (game_state == GameState::Playing) {
            if (!on_board(board_cell(board_focus.column, board_focus.row)))
                board_focus = first_card_place();
        }
        const bool has_focus =
            game_state == GameState::Playing ||
            (game_state >= GameState::MainMenu && game_state <= GameState::QuitQuestion);
        if (!has_focus) return;
        focus_shown = true;
        say(focus_phrase());
        return;
    }
    if (step_focused_selector(move)) return;
    const BoardPlace board_before = board_focus;
    const int item_before = focus_item;
    const int line_before = credits_line;
    if (!move_focus(move)) return;
    const bool moved = board_focus.column != board_before.column ||
                       board_focus.row != board_before.row || focus_item != item_before ||
                       credits_line != line_before;
    if (moved)
        say(focus_phrase());
    else
        edge();
}

// Enter, keypad Enter, Space with the focus shown, the controller's A: a click on the focus.
void act_on_focus() {
    switch (game_state) {
    case GameState::Playing: {
        if (!focus_shown) break;
        const BoardCell& cell = board_cell(board_focus.column, board_focus.row);
        if (cell.state != FaceDown || picks >= 2) {
            // Nothing to turn here: the sound, and what the card shows.
            edge();
            say(card_phrase(board_focus));
            break;
        }
        click_board_focus();
        break;
    }
    case GameState::MainMenu:
        if (focus_shown) click_layout(LayoutStart + focus_item, menu_entry_height, click_main_menu);
        break;
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion:
        if (focus_shown)
            click_layout(focus_item == FocusYes ? LayoutYes : LayoutNo, button_height,
                         click_question_box);
        break;
    case GameState::SettingsScreen:
        if (!focus_shown) break;
        if (focus_item == FocusOk)
            click_layout(LayoutSettingsOk, button_height, click_settings_returning);
        if (focus_item == FocusCancel)
            click_layout(LayoutCancel, button_height, click_settings_returning);
        if (focus_item == FocusMusic) step_focused_selector(MoveRight);
        break;
    case GameState::CreditsScreen:
        if (!read_next_credits_line())
            click_layout(LayoutCreditsOk, button_height, click_credits_screen);
        break;
    case GameState::WellDone:
        game_state = GameState::MainMenu;
        break;
    default:
        break;
    }
}

// Enter on a screen without a shown focus first shows it, so a stray Enter turns no card and
// picks no menu entry unseen; the credits and the well-done screen have one thing to do.
void enter_pressed() {
    const bool single = game_state == GameState::CreditsScreen || game_state == GameState::WellDone;
    if (!focus_shown && !single) {
        navigate(MoveDown);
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
        // CONTINUE the game in progress, else START a new one.
        click_layout(game_in_progress ? LayoutContinue : LayoutStart, menu_entry_height,
                     click_main_menu);
        break;
    case GameState::SettingsScreen:
        cancel_settings();
        break;
    default:
        game_state = GameState::MainMenu;
        break;
    }
}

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

// F1: the first press turns the mode and speech on, a further one says the keys.
void help_key() {
    if (access_mode && speech_on) {
        say(phrase("tSpeechKEYHELP"));
        return;
    }
    enter_access_mode(true);
    say(phrase("tSpeechACCESSON"));
}

bool parameter_given(const char* name) {
    for (int i = 0; i < count_program_parameters(); ++i)
        if (program_parameter(i) == name) return true;
    return false;
}

} // namespace

namespace {

// Starts the synthesiser the first time speech is wanted, at the chosen rate and volume.
void start_speech_once() {
    if (speech_started) return;
    speech_started = start_spoken_feedback();
    apply_speech_settings();
}

} // namespace

bool access_mode = false;
bool speech_on = false;
bool focus_shown = false;
int focus_item = 0;
BoardPlace board_focus = {0, 0};

void enter_access_mode(bool with_speech) {
    if (!access_mode) {
        access_mode = true;
        load_card_names();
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

namespace {

bool reader_answered = false; // the screen reader check's answer has been taken

// The screen reader's answer comes from a helper thread, a few frames after the start or,
// with a bus that is slow to answer, later; a reader found then turns speech on.
void follow_screen_reader() {
    if (reader_answered || screen_reader_answer() < 0) return;
    reader_answered = true;
    if (screen_reader_answer() == 1) enter_access_mode(true);
}

} // namespace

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

    Move move = read_keyboard_move();
    if (move == MoveNone) move = read_pad_move();
    navigate(move);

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

namespace {

// A phrase waiting for the one before to end is started by a frame.
int waiting_phrase_frames() {
    return access_phrase_waiting() ? 0 : no_frame_needed;
}
[[maybe_unused]] const bool waiting_phrase = register_frame_need(waiting_phrase_frames);

} // namespace

void save_access_mode_settings() {
    if (!save_access_settings(save_dir))
        std::fputs("Quillora: the access mode's settings could not be saved\n", stderr);
}

namespace {

// Texts and buttons get a little room inside the ring, so it never touches their letters.
void draw_padded_ring(int x, int y, int width, int height) {
    constexpr int room = 4;
    draw_focus_ring(x - room, y - room, width + 2 * room, height + 2 * room);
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

// A ring around a button's letters.
void draw_button_ring(const LayoutEntry& e) {
    int top = 0, bottom = 0;
    button_ink_rows(top, bottom);
    draw_padded_ring(e.x, e.y + top, e.width, bottom - top);
}

} // namespace

void draw_access_focus() {
    if (!access_mode || !focus_shown) return;
    switch (game_state) {
    case GameState::Playing: {
        const BoardCell& cell = board_cell(board_focus.column, board_focus.row);
        draw_focus_ring(cell.x, cell.y, card_size, card_size);
        break;
    }
    case GameState::MainMenu: {
        const LayoutEntry& e = layout_table[LayoutStart + focus_item];
        int top = 0, bottom = 0;
        menu_ink_rows(top, bottom);
        draw_padded_ring(e.x, e.y + top, e.width, bottom - top);
        break;
    }
    case GameState::NewGameQuestion:
    case GameState::QuitQuestion: {
        draw_button_ring(layout_table[focus_item == FocusYes ? LayoutYes : LayoutNo]);
        break;
    }
    case GameState::SettingsScreen: {
        if (focus_item >= FocusOk) {
            draw_button_ring(layout_table[focus_item == FocusOk ? LayoutSettingsOk : LayoutCancel]);
            break;
        }
        draw_settings_row_ring(focus_item);
        break;
    }
    case GameState::CreditsScreen: {
        draw_button_ring(layout_table[LayoutCreditsOk]);
        break;
    }
    default:
        break;
    }
}

void release_access_mode() {
    if (speech_started) release_spoken_feedback();
    speech_started = false;
}
