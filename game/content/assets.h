// Content loading: the music into sound 0 once at start-up, every picture of QuilloraData.pack
// into its fixed sprite or image slot (again after each re-open of the display), the fitting of
// the full-screen pictures to the screen size, the pointer shape of QuilloraCursor.pack, and the
// fatal asset failure. The data pack is open only while one of the loading procedures runs.
#pragma once

#include <cstdint>
#include <string>

// The sound the music is loaded into, and played, paused and stopped as.
constexpr int music_sound = 0;

// Memory blocks into which members are unpacked; a member larger than its block cannot load.
constexpr int64_t music_buffer_size = 15728640;
constexpr int64_t full_screen_buffer_size = 4194304;
constexpr int64_t picture_buffer_size = 204800;

// A full-screen picture must be at least this wide and high: fitting divides by its hundreds.
constexpr int full_screen_minimum_side = 100;

// The data pack is user_dir + "QuilloraData.pack" when that file exists (the player's own deck),
// else content_dir() + "QuilloraData.pack". A player's deck that fails to load is said once on
// standard error and in the log and shown as a notice over the menu; the stock deck is loaded
// in its place for the rest of the run.
// The data pack the next loading reads: the player's own deck unless it is missing or failed.
std::string data_pack_path();
// Loads "music.ogg" from the data pack into sound 0; ends the program through asset_failure
// when the pack, the member or the sound cannot be made.
void load_music();
// Loads every picture of the data pack into its slot, in the table order, with one log line
// each; ends the program through asset_failure at the first one that cannot be loaded.
void load_pictures();
// Unpacks the studio logo and starts decoding it on a helper thread, for show_splash_first; a
// logo that cannot be unpacked, or a thread that does not start, leaves the logo to
// load_pictures.
void start_splash_decoding();
// Takes the studio logo decoded by start_splash_decoding into splash_sprite and shows it in the
// still hidden game window at once, before the other pictures load; load_pictures then keeps it and
// logs it in its turn. A logo that does not load is left to load_pictures, which reports it.
void show_splash_first();
// Where fitted_image goes in the screen-sized picture after fit_to_screen: (0, 0) when it fills the
// screen, else the width of the black band left of it or above it.
struct FitPlacement {
    int x;
    int y;
};

// Fits the picture in decoded_image to sw x sh into fitted_image at placement (exactly sw x sh
// unless the fitted picture is smaller than the screen on one side, which leaves black bands);
// non-zero on success, 0 when decoded_image is missing or under 100 pixels on a side or a step
// fails.
int fit_to_screen(int sw, int sh, FitPlacement& placement);
// Writes the FAILED log line for name, closes the display and ends with the tErrorASSET message;
// never returns.
[[noreturn]] void asset_failure(const std::string& name);

// Loads the pointer shape from content_dir() + "QuilloraCursor.pack" for the game window; a missing
// file or one that is not a cursor leaves no pointer shape (never an error).
void load_game_pointer();
// Gives window 0 the pointer shape loaded by load_game_pointer; does nothing without one.
void set_game_pointer();
