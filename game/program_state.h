// Program-wide state of the game: the game state, the four settings and their working copies
// in the settings screen, the folders, the log switch and the screen size. Everything here is
// plain data set by start-up and changed by the main loop and the screens; the card board,
// the text map, the language list and the layout table live with their own modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the main loop draws and where a click goes.
enum class GameState : int32_t {
    Splash = 0,
    Title = 1,
    Playing = 2,
    MainMenu = 3,
    NewGameQuestion = 4,
    SettingsScreen = 5,
    CreditsScreen = 6,
    QuitQuestion = 7,
    WellDone = 8,
};

// How the display is opened. A preferences file may hold any other number; such a value is
// kept as it is and makes the display fail to open.
enum class DisplayMode : int32_t {
    Fullscreen = 0,
    Windowed = 1,
    Borderless = 2,
};

// --- Lives for the whole run -------------------------------------------------------------

// The four settings, read from the preferences at start-up and written back at the normal end.
extern std::string current_language;     // language code such as "en_GB"; may be empty
extern int32_t current_music;            // 1 music on, 0 off (any non-zero counts as on)
extern DisplayMode current_display_mode; // display mode, possibly out of range
extern std::string current_resolution;   // windowed size such as "1280x720"

// The settings screen's working copies; only OK there copies them into the current values.
extern std::string pending_language;
extern int32_t pending_music;
extern DisplayMode pending_display_mode;
extern std::string pending_resolution;

// Folders, each ending in "/"; save_dir receives the preferences, the log and screenshots.
extern std::string game_dir;
extern std::string user_dir;
extern std::string save_dir;

// The folder of the content files (data pack, cursor file, language pack), ending in "/":
// game_dir, except for a program in .../lib/games/quillora/ without its data pack beside it, whose
// content lies in .../share/games/quillora/ (the Debian layout) when that folder exists.
std::string content_dir();

// Diagnostic log switch and the date-time text that names the log file.
extern bool log_on;
extern std::string log_stamp;

// Windowed resolutions offered by the settings screen, in text order, built once.
extern std::vector<std::string> resolution_list;

// --- Remade with every display -----------------------------------------------------------

// Size of the open display in pixels; every layout is computed from it.
extern int32_t screen_width;
extern int32_t screen_height;

// --- Driven frame by frame by the main loop ----------------------------------------------

extern GameState game_state;     // current screen
extern int32_t frame_timer;      // splash and title timer, and the wrong-pair wait of the board
extern bool quit_requested;      // the loop calls shut_down after the frame that sets it
extern bool spare_next_minimize; // keeps the first focus loss after a re-open from minimizing

// Sets every variable above to its value at the start of the process.
void reset_program_state();
