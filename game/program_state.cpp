// Definitions of the program-wide variables and their start values.
#include "game/program_state.h"

#include "platform/util/files.h"

std::string current_language;
int32_t current_music = 1;
DisplayMode current_display_mode = DisplayMode::Borderless;
std::string current_resolution = "1280x720";

std::string pending_language;
int32_t pending_music = 1;
DisplayMode pending_display_mode = DisplayMode::Borderless;
std::string pending_resolution = "1280x720";

std::string game_dir;
std::string user_dir;
std::string save_dir;

bool log_on = false;
std::string log_stamp;

std::vector<std::string> resolution_list;

int32_t screen_width = 0;
int32_t screen_height = 0;

GameState game_state = GameState::Splash;
int32_t frame_timer = 0;
bool quit_requested = false;
bool spare_next_minimize = false;

std::string content_dir() {
    // Debian keeps a game's architecture-independent files apart from its program.
    const std::string program_folder = "/lib/games/quillora/";
    const std::string shared_folder = "/share/games/quillora/";
    // apart holds only when game_dir is longer than program_folder and ends with it, which also
    // keeps the substr below from running before the string's start.
    const bool apart = game_dir.size() > program_folder.size() &&
                       game_dir.compare(game_dir.size() - program_folder.size(),
                                        program_folder.size(), program_folder) == 0;
    // Outside that layout, or with QuilloraData.pack beside the program (any file_size result
    // other than -1), game_dir is the answer.
    if (!apart || file_size(game_dir + "QuilloraData.pack") != -1) return game_dir;
    // For example, "/usr/lib/games/quillora/" becomes "/usr/share/games/quillora/": the prefix
    // before program_folder is kept.
    const std::string shared =
        game_dir.substr(0, game_dir.size() - program_folder.size()) + shared_folder;
    // The shared folder is chosen only when file_size gives -2 for it; any other result falls back
    // to game_dir.
    return file_size(shared) == -2 ? shared : game_dir;
}

void reset_program_state() {
    current_language.clear();
    current_music = 1;
    current_display_mode = DisplayMode::Borderless;
    current_resolution = "1280x720";
    // The pending copies are taken from the just-reset current values, so both sets start equal,
    // matching their definitions above.
    pending_language = current_language;
    pending_music = current_music;
    pending_display_mode = current_display_mode;
    pending_resolution = current_resolution;
    game_dir.clear();
    user_dir.clear();
    save_dir.clear();
    log_on = false;
    log_stamp.clear();
    resolution_list.clear();
    screen_width = 0;
    screen_height = 0;
    game_state = GameState::Splash;
    frame_timer = 0;
    quit_requested = false;
    spare_next_minimize = false;
}
