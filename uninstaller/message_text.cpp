// Texts of the uninstall data cannot hold line breaks (they end a text), so a message marks
// them with the two characters backslash and n.
#include "uninstaller/message_text.hpp"

std::string box_message_text(const std::string& message) {
    std::string text;
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\\' && i + 1 < message.size() &&
            (message[i + 1] == 'n' || message[i + 1] == 'N')) {
            text += '\n';
            ++i;
        } else {
            text += message[i];
        }
    }
    return text;
}
