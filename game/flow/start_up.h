// Start-up in its fixed order up to the first frame, and the folder helper it uses.
#pragma once

#include <string>

// Runs the start-up steps up to the music start, leaving the game ready for its first frame; fatal
// failures end the process.
void prepare_game();
// Creates every missing folder of path, parents first; true when all were created or the path
// already exists.
bool make_folder_tree(const std::string& path);
