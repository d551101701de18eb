// Display modes: the windowed resolution list, the screen size of each mode, opening and
// closing the display (full screen, titled window or borderless window) and re-opening it
// when the settings screen changes the mode or the windowed resolution.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/program_state.h"

// The number of the game's one window.
constexpr int game_window = 0;

// Fills resolution_list from the full-screen modes of the primary output (widths over 1023, no
// duplicates) and current_resolution, in text order.
void build_resolution_list();
// Returns the resolution texts for the given (width, height) modes by the same rules, with current
// added in its place when it names a positive size; empty for no modes and no such current.
std::vector<std::string> resolution_texts(const std::vector<std::pair<int, int>>& modes,
                                          const std::string& current);
// Returns the width and height written in a resolution text such as "1280x720"; 0 for a piece
// without digits.
std::pair<int, int> parse_resolution(const std::string& resolution);
// Sets screen_width and screen_height for current_display_mode; at_start_up also logs the desktop
// size.
void display_size(bool at_start_up);
// Opens the display for current_display_mode at screen_width x screen_height with its log lines;
// false when no surface is open.
bool open_display();
// Closes the display surface and, in the windowed modes, the game window; frees every sprite.
void close_display();
// Windowed modes: shows the hidden game window, activates it and gives it the pointer shape;
// nothing in full screen.
void show_game_window();
// Shows and activates the game window of the windowed displays, so that a frame presented before
// the pointer shape is set already shows; nothing in full screen.
void uncover_game_window();
// Returns the 0-based position of resolution in resolution_list, or 0 when it is not there.
int resolution_position(const std::string& resolution);
// Closes and re-opens the display in the new mode and resolution, reloads every picture and text
// and lays out the board, then shows the main menu; falls back to the previous display, and ends
// with the screen error when that fails too.
void reopen_display(DisplayMode new_mode, const std::string& new_resolution);
// Returns the title of the game window and the caption of the full-screen display.
std::string game_window_title();
// The message for a display that cannot be opened, naming the full path of the preferences file
// that holds the display settings.
std::string screen_error_message();
