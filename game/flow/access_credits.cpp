// The access mode on the credits screen: with speech on, Up, Down and Return read the credits
// line by line before OK acts.

#include <algorithm>
#include <string>

#include "game/content/dialog_layout.h"
#include "game/content/languages.h"
#include "game/flow/access_parts.h"
#include "game/flow/credits_screen.h"
#include "game/flow/spoken_feedback.h"

namespace {

// Return with speech on: the next line, then the end; false once OK is to act.
bool read_next_credits_line() {
    const int lines = static_cast<int>(credits_lines().size());
    if (!speech_on || credits_line >= lines) return false;
    ++credits_line;
    say(credits_line < lines ? credits_lines()[credits_line]
                             : phrase("tSpeechCREDITSEND") + ". " + text("tMenuOK"));
    return true;
}

} // namespace

int credits_line = -1;

void move_credits_focus(Move move) {
    const int lines = static_cast<int>(credits_lines().size());
    if (!speech_on) return;
    if (move == MoveDown || move == MoveNext) credits_line = std::min(credits_line + 1, lines);
    if ((move == MoveUp || move == MovePrevious) && credits_line > 0) --credits_line;
}

std::string credits_focus_phrase() {
    return credits_line >= 0 && credits_line < static_cast<int>(credits_lines().size())
               ? credits_lines()[credits_line]
               : text("tMenuOK");
}

void act_on_credits_focus() {
    if (!read_next_credits_line())
        click_layout(LayoutCreditsOk, button_height, click_credits_screen);
}

void draw_credits_ring() {
    draw_button_ring(layout_table[LayoutCreditsOk]);
}
