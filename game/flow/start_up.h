// Start-up and the ends of the program: the fixed start-up order up to the main loop, the
// normal end that saves the preferences, the fatal end with a message box, and the folders.
#pragma once

#include <string>

// Runs every start-up step and then the main loop; never returns.
void start_up();
// Runs the start-up steps up to the music start, leaving the game ready for its first frame; fatal
// failures end the process.
void prepare_game();
// Saves the preferences, fades out a playing music, releases the services and exits with status 0;
// never returns.
[[noreturn]] void shut_down();
// Shows message in an OK box captioned "Quillora::" + tErrorERROR, releases the services and exits
// with status 1; never returns.
[[noreturn]] void end_with_message(const std::string& message);
// As end_with_message with the caption given whole, for a failure before any text is known.
[[noreturn]] void end_with_caption(const std::string& caption, const std::string& message);
// Creates every missing folder of path, parents first; true when all were created or the path
// already exists.
bool make_folder_tree(const std::string& path);
