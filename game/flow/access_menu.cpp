// The access mode on the main menu and the two questions: the focus steps through the entries
// (past CONTINUE while no game is in progress) or between YES and NO, and Enter clicks it.

#include <string>

#include "game/content/dialog_layout.h"
#include "game/content/languages.h"
#include "game/flow/access_parts.h"
#include "game/flow/main_menu.h"
#include "game/flow/questions.h"

namespace {

// Steps once and skips CONTINUE while no game is in progress, so from START a step down with no
// game lands on SETTINGS; a step past either end returns item unchanged.
int menu_step(int item, int step) {
    int next = item + step;
    if (next == FocusContinue && !game_in_progress) next += step;
    if (next < FocusStart || next > FocusQuit) return item;
    return next;
}

} // namespace

// Left and Right leave the menu focus where it is, so take_move sounds the edge for them.
void move_menu_focus(Move move) {
    if (move == MoveUp || move == MovePrevious) focus_item = menu_step(focus_item, -1);
    if (move == MoveDown || move == MoveNext) focus_item = menu_step(focus_item, 1);
}

// Left and Previous always go to YES, Right and Next always to NO, so pressing toward the side
// already focused moves nothing and sounds the edge.
void move_question_focus(Move move) {
    if (move == MoveLeft || move == MovePrevious) focus_item = FocusYes;
    if (move == MoveRight || move == MoveNext) focus_item = FocusNo;
}

std::string menu_focus_phrase() {
    static constexpr const char* entries[] = {"tMenuSTART", "tMenuCONTINUE", "tMenuSETTINGS",
                                              "tMenuCREDITS", "tMenuQUIT"};
    return focus_item >= FocusStart && focus_item <= FocusQuit ? text(entries[focus_item]) : "";
}

std::string question_focus_phrase() {
    return text(focus_item == FocusYes ? "tMenuYES" : "tMenuNO");
}

void act_on_menu_focus() {
    // The focus items and the layout entries from LayoutStart must keep the same order.
    click_layout(LayoutStart + focus_item, menu_entry_height, click_main_menu);
}

void act_on_question_focus() {
    click_layout(focus_item == FocusYes ? LayoutYes : LayoutNo, button_height, click_question_box);
}

// Goes by game_in_progress alone, whatever the focus marks.
void start_from_menu() {
    click_layout(game_in_progress ? LayoutContinue : LayoutStart, menu_entry_height,
                 click_main_menu);
}

void draw_menu_ring() {
    const LayoutEntry& e = layout_table[LayoutStart + focus_item];
    int top = 0, bottom = 0;
    // The ring takes its height from the letters' rows rather than the whole picture.
    menu_ink_rows(top, bottom);
    draw_padded_ring(e.x, e.y + top, e.width, bottom - top);
}

void draw_question_ring() {
    draw_button_ring(layout_table[focus_item == FocusYes ? LayoutYes : LayoutNo]);
}
