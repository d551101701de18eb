// Reading and writing "Quillora.prefs" through the platform's preferences service, which keeps
// the file as a list of lines and writes it back when it is closed after a write.
#include "game/config/preferences_file.h"

#include "game/config/diagnostic_log.h"
#include "game/program_state.h"
#include "platform/util/preferences.h"

namespace {

constexpr const char* preferences_name = "Quillora.prefs";
constexpr const char* preferences_group = "Settings";

// Says why the settings could not be saved, naming the file; the old file stays as it was.
// Always false.
bool save_failed(const std::string& folder) {
    report_problem("Save preferences:", "could not save the settings to " + folder +
                                            preferences_name + ": " + preferences_failure());
    return false;
}

} // namespace

bool load_preferences(const std::string& folder) {
    // An empty folder would name a file in whatever the working folder happens to be.
    if (folder.empty()) return false;
    if (!open_preferences(folder + preferences_name)) return false;
    select_preference_group(preferences_group);
    current_language = read_preference_text("Language", "");
    current_music = read_preference_integer("Music", 1);
    current_display_mode = static_cast<DisplayMode>(
        read_preference_integer("GameScreen", static_cast<int32_t>(current_display_mode)));
    current_resolution = read_preference_text("ScreenMode", "1280x720");
    close_preferences();
    return true;
}

std::string preferences_path(const std::string& folder) {
    return folder + preferences_name;
}

bool save_preferences(const std::string& folder) {
    if (folder.empty()) return false;
    if (!create_preferences(folder + preferences_name)) return save_failed(folder);
    add_preference_comment("Quillora 1.0 Preferences");
    select_preference_group(preferences_group);
    write_preference_text("Language", current_language);
    write_preference_integer("Music", current_music);
    write_preference_integer("GameScreen", static_cast<int32_t>(current_display_mode));
    write_preference_text("ScreenMode", current_resolution);
    return close_preferences() != 0 || save_failed(folder);
}
