// The ends of the program: the normal end, the end after the display went away and the fatal
// end with a message box. Each releases what start-up made and ends the process.
#pragma once

#include <string>

// Saves the preferences, fades out a playing music, releases the services and exits with status 0;
// never returns.
[[noreturn]] void shut_down();
// The display went away under the game: saves as on a close request, finishes a screenshot
// being written and the log, touches the display no more and exits with status 0; never returns.
[[noreturn]] void end_without_display();
// Shows message in an OK box captioned "Quillora::" + tErrorERROR, releases the services and exits
// with status 1; never returns.
[[noreturn]] void end_with_message(const std::string& message);
// As end_with_message with the caption given whole, for a failure before any text is known.
[[noreturn]] void end_with_caption(const std::string& caption, const std::string& message);
