// The display in its three modes: an exclusive full screen at the desktop size, a titled
// window at the chosen resolution, or a borderless window covering the desktop. Also the list
// of windowed resolutions and the re-open that the settings screen asks for.
#include "game/content/display.h"

#include <algorithm>
#include <climits>

#include "game/config/diagnostic_log.h"
#include "game/config/preferences_file.h"
#include "game/content/assets.h"
#include "game/content/languages.h"
#include "game/content/text_sprites.h"
#include "game/flow/board.h"
#include "game/flow/credits_screen.h"
#include "game/flow/program_end.h"
#include "platform/screen/screen.h"
#include "platform/screen/sprites.h"

namespace {

constexpr int minimum_listed_width = 1024;

// The number at the start of text: blanks and tabs skipped, an optional sign, decimal digits
// up to the first other character; 0 without digits. Clamped so that no text can overflow.
int leading_number(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

const char* mode_label(DisplayMode mode) {
    switch (mode) {
    case DisplayMode::Fullscreen:
        return "Opening screen (Fullscreen):";
    case DisplayMode::Windowed:
        return "Opening screen (Windowed):";
    case DisplayMode::Borderless:
        return "Opening screen (Borderless):";
    }
    return "";
}

// A window of the given flags with a drawing surface over its whole client area; the window is
// created hidden and shown only once the content is made.
bool open_window_display(uint32_t flags) {
    if (!open_window(game_window, 0, 0, screen_width, screen_height, game_window_title(), flags))
        return false;
    if (!open_window_screen(window_handle(game_window), 0, 0, screen_width, screen_height, 0, 0, 0,
                            flip_vsync))
        return false;
    load_game_pointer();
    return true;
}

// Everything a new display needs: the pictures, the texts, pacing and sampling, the window
// and the board's places for the new size. The music and the board's cards are kept.
void remake_content() {
    load_pictures();
    build_text_sprites(true);
    set_frame_rate(60);
    set_sprite_filtering(1);
    show_game_window();
    layout_board();
    keep_cards_at_board_size();
}

} // namespace

std::string game_window_title() {
    return std::string("Quillora 1.0 - Velmora Interactive (") + studio_web_address + ")";
}

std::vector<std::string> resolution_texts(const std::vector<std::pair<int, int>>& modes,
                                          const std::string& current) {
    std::vector<std::string> texts;
    for (const auto& [width, height] : modes) {
        if (width < minimum_listed_width) continue;
        std::string entry = std::to_string(width) + "x" + std::to_string(height);
        if (std::find(texts.begin(), texts.end(), entry) == texts.end()) texts.push_back(entry);
    }
    // The selector must show the setting itself, even when the display does not offer it as a
    // mode or it is narrower than the listed ones; a text naming no size is no setting to show.
    const auto [width, height] = parse_resolution(current);
    if (width > 0 && height > 0 && std::find(texts.begin(), texts.end(), current) == texts.end())
        texts.push_back(current);
    // A text order, as the settings screen lists them: "1280x1024" before "1280x720".
    std::stable_sort(texts.begin(), texts.end());
    return texts;
}

void build_resolution_list() {
    std::vector<std::pair<int, int>> modes;
    if (examine_screen_modes() > 0)
        while (next_screen_mode()) modes.emplace_back(screen_mode_width(), screen_mode_height());
    resolution_list = resolution_texts(modes, current_resolution);
}

std::pair<int, int> parse_resolution(const std::string& resolution) {
    const size_t cut = resolution.find('x');
    if (cut == std::string::npos) return {leading_number(resolution), 0};
    const size_t next = resolution.find('x', cut + 1);
    return {leading_number(resolution.substr(0, cut)),
            leading_number(resolution.substr(cut + 1, next == std::string::npos ? std::string::npos
                                                                                : next - cut - 1))};
}

void display_size(bool at_start_up) {
    if (at_start_up || current_display_mode != DisplayMode::Windowed) {
        examine_desktops();
        screen_width = desktop_width(0);
        screen_height = desktop_height(0);
    }
    if (at_start_up) {
        log_line(log_value("ScreenWidth:", std::to_string(screen_width)));
        log_line(log_value("ScreenHeight:", std::to_string(screen_height)));
    }
    if (current_display_mode == DisplayMode::Windowed) {
        const auto [width, height] = parse_resolution(current_resolution);
        screen_width = width;
        screen_height = height;
    }
}

bool open_display() {
    bool opened = false;
    switch (current_display_mode) {
    case DisplayMode::Fullscreen:
        opened =
            open_full_screen(screen_width, screen_height, 32, game_window_title(), flip_vsync) != 0;
        break;
    case DisplayMode::Windowed:
        opened = open_window_display(window_flags_windowed);
        break;
    case DisplayMode::Borderless:
        opened = open_window_display(window_flags_borderless);
        break;
    default:
        return false;
    }
    log_line(log_value(mode_label(current_display_mode), opened ? "OK" : "FAILED"));
    if (opened) {
        log_line(log_value("Screenwidth:", std::to_string(screen_width)));
        log_line(log_value("Screenheight:", std::to_string(screen_height)));
    }
    return opened;
}

void close_display() {
    close_screen();
    if (current_display_mode == DisplayMode::Windowed ||
        current_display_mode == DisplayMode::Borderless)
        close_window(game_window);
}

void show_game_window() {
    if (current_display_mode != DisplayMode::Windowed &&
        current_display_mode != DisplayMode::Borderless)
        return;
    set_window_hidden(game_window, 0);
    activate_window(game_window);
    set_game_pointer();
}

void uncover_game_window() {
    if (current_display_mode != DisplayMode::Windowed &&
        current_display_mode != DisplayMode::Borderless)
        return;
    set_window_hidden(game_window, 0);
    // The screen presents nothing while its window lacks the focus, so the logo would stay
    // unseen until the window is activated after every picture has loaded.
    activate_window(game_window);
}

int resolution_position(const std::string& resolution) {
    const auto found = std::find(resolution_list.begin(), resolution_list.end(), resolution);
    return found == resolution_list.end() ? 0 : static_cast<int>(found - resolution_list.begin());
}

void reopen_display(DisplayMode new_mode, const std::string& new_resolution) {
    const DisplayMode old_mode = current_display_mode;
    const std::string old_resolution = current_resolution;

    spare_next_minimize = true;
    close_display();
    current_display_mode = new_mode;
    current_resolution = new_resolution;
    display_size(false);
    if (!open_display()) {
        // The new display is refused: a window left without its surface goes, and the game
        // goes back to the display it had, which opened before.
        close_window(game_window);
        current_display_mode = old_mode;
        current_resolution = old_resolution;
        display_size(false);
        if (!open_display()) end_with_message(screen_error_message());
    }
    remake_content();
    game_state = GameState::MainMenu;
}

std::string screen_error_message() {
    return text_naming_file("tErrorSCREEN", preferences_path(save_dir));
}
