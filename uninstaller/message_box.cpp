// A box is a small modal window: picture at the top left, message beside it, a band of button
// face colour at the bottom with the buttons. While it is open the owner is disabled.
#include "uninstaller/message_box.hpp"

#include "uninstaller/box_pictures.hpp"
#include "uninstaller/look.hpp"
#include "uninstaller/message_text.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_RGB_Image.H>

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

    auto* box = new Fl_Double_Window(w, h);
    box->copy_label(boxes.title.c_str());
    box->color(FL_WHITE);
    box->callback(answer_cb, reinterpret_cast<void*>(0));
    auto* image = new Fl_Box(5, 5, picture_side, picture_side);
    image->image(picture);
    auto* text = new Fl_Box(picture_side + 10, 5, w - picture_side - 15, h - 40);
    set_text(text, box_message_text(message), arial_font, 12);
    text->align(FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP);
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
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    box->position(sx + (sw - w) / 2, sy + (sh - h) / 2);

    if (owner) owner->deactivate();
    box->show();
    while (box->shown()) Fl::wait();
    int answer = static_cast<int>(reinterpret_cast<intptr_t>(box->user_data()));
    if (owner) owner->activate();
    // The box is deleted later, when FLTK no longer refers to it from the event it ended with.
    Fl::delete_widget(box);
    return answer;
}
