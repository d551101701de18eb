// "Quillora.access": the access mode's settings in the group "Access", through the platform's
// preferences service, which writes a whole new file and renames it over the old one.
#include "game/flow/access_settings.h"

#include <algorithm>

#include "platform/util/preferences.h"

namespace {

constexpr const char* file_name = "Quillora.access";
constexpr const char* group = "Access";

// Set by access_settings_changed and cleared by each load and each successful save, so a save
// writes the file only after a change.
bool changed = false;

} // namespace

AccessSettings access_settings;

bool load_access_settings(const std::string& folder) {
    changed = false;
    if (folder.empty() || !open_preferences(folder + file_name)) return false;
    select_preference_group(group);
    AccessSettings& s = access_settings;
    // A missing key keeps the current value, because it is passed as the default; a stored rate of
    // 500 is clamped to 450.
    s.speech_rate = std::clamp(read_preference_integer("SpeechRate", s.speech_rate),
                               speech_rate_lowest, speech_rate_highest);
    s.speech_volume = std::clamp(read_preference_integer("SpeechVolume", s.speech_volume),
                                 speech_volume_lowest, 100);
    // Any non-zero stored number reads as true.
    s.brief = read_preference_integer("Brief", s.brief ? 1 : 0) != 0;
    s.high_contrast = read_preference_integer("HighContrast", s.high_contrast ? 1 : 0) != 0;
    close_preferences();
    return true;
}

void access_settings_changed() {
    changed = true;
}

bool save_access_settings(const std::string& folder) {
    // With nothing changed this reports success without opening the file.
    if (!changed) return true;
    if (folder.empty() || !create_preferences(folder + file_name)) return false;
    add_preference_comment("Quillora 1.0 access mode");
    select_preference_group(group);
    write_preference_integer("SpeechRate", access_settings.speech_rate);
    write_preference_integer("SpeechVolume", access_settings.speech_volume);
    write_preference_integer("Brief", access_settings.brief ? 1 : 0);
    write_preference_integer("HighContrast", access_settings.high_contrast ? 1 : 0);
    // A zero from closing counts as a failed write; changed stays set, so a later save tries
    // again.
    if (close_preferences() == 0) return false;
    changed = false;
    return true;
}
