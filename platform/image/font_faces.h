// Font faces the game names that a Linux desktop may lack, and the heavy open faces that stand
// in for them. Not part of the game's API.
#pragma once

#include <string>

// The face to ask Pango for: the named face when fontconfig has it installed, else its first
// installed stand-in, else the named face (fontconfig then picks its own closest match).
std::string installed_face(const std::string& face);
// Whether fontconfig has a font of exactly this family name installed.
bool face_installed(const std::string& family);
