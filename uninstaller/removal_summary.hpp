// What the final page and standard error say when the removal left something in place. The
// uninstall data has no text for this, so the uninstaller carries the line in three languages.
#pragma once

#include "uninstaller/safe_remove.hpp"

#include <string>

// "N items were left in place, for example PATH" (not removed, whatever the reason) in German
//   (7), Hungarian (14), else English
std::string left_in_place_line(int language, size_t count, const std::string& example);
// "The removal was stopped: R items removed, N left in place, for example PATH" in the same
//   languages
std::string stopped_line(int language, size_t removed, size_t count, const std::string& example);
// the final page's heading when the removal left something in place or was stopped
std::string partial_heading(int language);
// the final page's first text then, in place of the data's "has been removed"
std::string partial_text(int language);
// one line per path: "uninstaller: could not remove PATH: REASON\n", or for what a stop
//   left "uninstaller: left in place (the removal was stopped): PATH\n", for what was not proved
//   to be the installation's or not found "uninstaller: left in place: PATH: REASON\n"; "" for an
//   empty list
std::string left_in_place_report(const LeftList& left);
