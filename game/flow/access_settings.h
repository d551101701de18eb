// The access mode's own settings: speech rate and volume, brief phrases and the high-contrast
// look, kept in "Quillora.access" beside the preferences file (which keeps only its four
// settings). Read at start-up, written at the normal end when one of them changed.
// Lifetime: the whole run.
#pragma once

#include <string>

struct AccessSettings {
    int speech_rate = 210;      // words a minute, speech_rate_lowest..speech_rate_highest
    int speech_volume = 100;    // percent, speech_volume_lowest..100
    bool brief = false;         // short phrases: "2, 5" for a face-down card, a face's name alone
    bool high_contrast = false; // dark text and a heavier focus ring
};

constexpr int speech_rate_lowest = 80;
constexpr int speech_rate_highest = 450;
constexpr int speech_rate_step = 20;
constexpr int speech_volume_lowest = 10;
constexpr int speech_volume_step = 10;

extern AccessSettings access_settings;

// Reads folder + "Quillora.access"; false, and the defaults kept, when there is no such file.
// Values out of range are brought into it.
bool load_access_settings(const std::string& folder);
// Marks the settings as changed, so that the end of the program writes them.
void access_settings_changed();
// Writes folder + "Quillora.access" when the settings changed since they were read; true when
// nothing had to be written or the file was written, false when it could not be.
bool save_access_settings(const std::string& folder);
