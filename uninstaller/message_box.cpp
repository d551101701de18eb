// A box is a small modal window: picture at the top left, message beside it, a band of button
// face colour at the bottom with the buttons. A message longer than the text area wraps, and the
// box grows in height to hold it. While the box is open FLTK gives no event to the owner, which
// therefore does not react and keeps its look.
#include "uninstaller/message_box.hpp"

#include "uninstaller/box_pictures.hpp"
#include "uninstaller/look.hpp"
#include "uninstaller/message_text.hpp"
#include "uninstaller/message_wrap.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/x.H>

namespace {

struct BoxState {
    std::string title = "Packwright";
    std::string yes = "Yes";
    std::string no = "No";
    Fl_RGB_Image* pictures[3] = {nullptr, nullptr, nullptr};
};

BoxState boxes;

// Picture side; the box grows when a picture is taller than its style allows.
const int picture_side = 64;
const int message_points = 12;

void answer_cb(Fl_Widget* widget, void* answer) {
    Fl_Window* box = widget->window() ? widget->window() : static_cast<Fl_Window*>(widget);
    box->user_data(answer);
    box->hide();
}

} // namespace

void load_box_pictures() {
    boxes.pictures[0] = picture_image(error_picture_png, error_picture_png_size);
    boxes.pictures[1] = picture_image(question_picture_png, question_picture_png_size);
    boxes.pictures[2] = picture_image(warning_picture_png, warning_picture_png_size);
}

void set_box_title(const std::string& title) {
    boxes.title = title;
}

void set_box_answers(const std::string& yes, const std::string& no) {
    boxes.yes = yes;
    boxes.no = no;
}

int show_message_box(BoxStyle style, const std::string& message, Fl_Window* owner) {
    int index = static_cast<int>(style);
    int w = style == BoxStyle::Warning ? 440 : 420;
    int h = 120;
    Fl_RGB_Image* picture = boxes.pictures[index];
    if (picture && picture->h() + 10 > h) h = picture->h() + 10;
    int text_width = w - picture_side - 15;
    int text_height = 0;
    std::string text_shown = wrapped_text(box_message_text(message), arial_font, message_points,
                                          text_width, text_height);
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, 0);
    h = box_height_for(h, text_height, sh - 40);

    auto* box = new Fl_Double_Window(w, h);
    box->copy_label(boxes.title.c_str());
    box->color(FL_WHITE);
    box->callback(answer_cb, reinterpret_cast<void*>(0));
    auto* image = new Fl_Box(5, 5, picture_side, picture_side);
    image->image(picture);
    auto* text = new Fl_Box(picture_side + 10, 5, text_width, h - 40);
    set_text(text, text_shown, arial_font, message_points);
    text->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
    auto* band = new Fl_Box(0, h - 35, w, 35);
    band->box(FL_FLAT_BOX);
    band->color(FL_BACKGROUND_COLOR);
    Fl_Button* first = nullptr;
    if (style == BoxStyle::Error) {
        first = new Fl_Button(w - 95, h - 30, 90, 25);
        set_text(first, "OK", arial_font, 10);
        first->callback(answer_cb, reinterpret_cast<void*>(0));
    } else {
        first = new Fl_Button(w - 190, h - 30, 90, 25);
        set_text(first, boxes.yes, arial_font, 10);
        first->callback(answer_cb, reinterpret_cast<void*>(1));
        auto* no = new Fl_Button(w - 95, h - 30, 90, 25);
        set_text(no, boxes.no, arial_font, 10);
        no->callback(answer_cb, reinterpret_cast<void*>(0));
    }
    first->shortcut(FL_Enter);
    box->end();
    box->set_modal();
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    box->position(sx + (sw - w) / 2, sy + (sh - h) / 2);

    // A modal window takes every event; the owner is named to the window manager as the window
    // the box belongs to.
    box->show();
    if (owner && owner->shown()) {
        XSetTransientForHint(fl_display, fl_xid(box), fl_xid(owner));
    }
    offer_only_move_and_close(box);
    while (box->shown()) Fl::wait();
    int answer = static_cast<int>(reinterpret_cast<intptr_t>(box->user_data()));
    // The box is deleted later, when FLTK no longer refers to it from the event it ended with.
    Fl::delete_widget(box);
    return answer;
}
