// The uninstaller's own modal boxes: an error box with one button and two question boxes with
// yes and no, each with its picture and the message.
#pragma once

#include <string>

class Fl_Window;

// The three looks of a box.
enum class BoxStyle { Error, Question, Warning };

// decodes the three built-in pictures; call once after set_up_look
void load_box_pictures();
// title of every later box
void set_box_title(const std::string& title);
// labels of the yes and no buttons
void set_box_answers(const std::string& yes, const std::string& no);
// 1 for yes or Return; 0 for no, OK, Escape or the close box
int show_message_box(BoxStyle style, const std::string& message, Fl_Window* owner);
