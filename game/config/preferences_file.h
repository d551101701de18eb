// The preferences file "Quillora.prefs": the four settings in the group "Settings", read once
// at start-up and written once at the normal end into save_dir.
#pragma once

#include <string>

// Reads the four settings from folder + "Quillora.prefs"; false and nothing changed when the file
// cannot be opened.
bool load_preferences(const std::string& folder);
// Writes the four current settings to folder + "Quillora.prefs" anew; false when the file cannot be
// created or written, which is said once on standard error and in the log with the file and the
// reason (the old file stays as it was).
bool save_preferences(const std::string& folder);
// The full path of the preferences file in folder.
std::string preferences_path(const std::string& folder);
