// The text a message box shows for a message of the uninstall data.
#pragma once

#include <string>

// the message with each backslash-n (n in either case) turned into a line break
std::string box_message_text(const std::string& message);
