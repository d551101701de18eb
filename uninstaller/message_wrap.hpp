// Breaking a message into lines that fit the text area of a message box, and the box height that
// then holds them. Measuring is left to the caller, so the rule works with any font.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// the text's lines no wider than width: broken at blanks, a longer word after a "/" or else
//   between characters; line breaks in the text are kept; a single character wider stays alone
std::vector<std::string> wrap_lines(const std::string& text, int width,
                                    const std::function<int(std::string_view)>& measure);
// the style's height when text_height fits its text area (height - 40), else just enough for
//   it, at most largest (never below the style's height)
int box_height_for(int style_height, int text_height, int largest);
