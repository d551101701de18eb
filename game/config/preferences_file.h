// The preferences file "Quillora.prefs": the four settings in the group "Settings", read once
// at start-up and written once at the normal end into save_dir.
#pragma once

#include <string>

// Reads the four settings from folder + "Quillora.prefs"; false and nothing changed when the file
// cannot be opened.
bool load_preferences(const std::string& folder);
// Writes the four current settings to folder + "Quillora.prefs" anew; false when the file cannot be
// created.
bool save_preferences(const std::string& folder);
