// The wizard window. The window thread owns every widget; the removal worker only records what
// changed and wakes the window thread with Fl::awake, which applies it. At most one wake-up is
// pending at a time, so FLTK's wake-up queue can never overflow and drop the final one.
#include "uninstaller/wizard.hpp"

#include "uninstaller/look.hpp"
#include "uninstaller/message_box.hpp"
#include "uninstaller/removal_summary.hpp"
#include "uninstaller/window_layout.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Tiled_Image.H>

#include <cstdio>
#include <mutex>
#include <thread>

namespace {

// Page states, in the only order they run.
enum PageState { WelcomePage = 1, ConfirmPage = 2, RemovalPage = 3, FinalPage = 4 };

// What the worker has reported and the window has not shown yet.
struct WorkerReport {
    // This mutex guards every field below, which the worker writes and apply_report_cb reads.
    std::mutex mutex;
    std::string status[3];
    bool status_changed[3] = {false, false, false};
    // This counts the worker's step calls and is shown as the progress bar's value.
    int steps = 0;
    bool finished = false;
    // This is set by the sender of a wake-up and cleared by apply_report_cb under the same lock,
    // so at most one wake-up is queued.
    bool wake_pending = false;
    LeftList left;
};

// Program-wide state of the window, alive for the whole run. The data is a copy whose window size
// has been brought onto the screen.
UninstallData shown_data;
// Both point at data that lives for the whole run: data at shown_data, and config at the caller's
// config.
const UninstallData* data = nullptr;
const UninstallConfig* config = nullptr;
RemovalSetup removal_setup;
// The gate is shared with the worker and guarded by its own mutex.
RemovalGate gate;
WorkerReport report;
std::thread worker;
// Only the window thread reads or changes this value.
int page_state = WelcomePage;

Fl_Double_Window* window = nullptr;
Fl_Button* forward_button = nullptr;
Fl_Button* cancel_button = nullptr;
// pages[state - 1] is the group of each page state.
Fl_Group* pages[4] = {nullptr, nullptr, nullptr, nullptr};
// In file_list_mode 1 only the first line exists; the others stay null, which apply_report_cb
// checks.
Fl_Box* status_lines[3] = {nullptr, nullptr, nullptr};
Fl_Progress* progress_bar = nullptr;
Fl_Box* final_heading = nullptr;
Fl_Box* final_text = nullptr;
Fl_Box* left_line = nullptr;
// This is 1 when the removal was stopped or left something in place, and 0 otherwise.
int exit_status = 0;

Fl_Color heading_colour() {
    // Data colours apply only when colours_on is set; otherwise the theme's foreground colour is
    // used.
    return data->colours_on ? data_colour(data->heading_colour) : FL_FOREGROUND_COLOR;
}

Fl_Color text_colour() {
    return data->colours_on ? data_colour(data->text_colour) : FL_FOREGROUND_COLOR;
}

// A text element of a page at page coordinates (x, y).
Fl_Box* page_text(int x, int y, int w, int h, const std::string& text, Fl_Font font, int points,
                  Fl_Color colour, bool centred) {
    // This must be called while a page group is current, between its creation and end(); x and y
    // are offset by the page's origin.
    Fl_Group* page = Fl_Group::current();
    auto* box = new Fl_Box(page->x() + x, page->y() + y, w, h);
    set_text(box, text, font, points);
    box->labelcolor(colour);
    Fl_Align align = FL_ALIGN_TOP | FL_ALIGN_INSIDE | FL_ALIGN_WRAP | FL_ALIGN_CLIP;
    box->align(centred ? align : align | FL_ALIGN_LEFT);
    return box;
}

void show_page(int state) {
    // Exactly one page is shown: state 1 to 4 maps to pages[0] to pages[3].
    for (int i = 0; i < 4; ++i) {
        if (i == state - 1) {
            pages[i]->show();
        } else {
            pages[i]->hide();
        }
    }
    page_state = state;
    window->redraw();
}

void end_program() {
    // Hiding the only window ends the wait loop in run_wizard.
    window->hide();
}

// Applies what the worker has reported; runs on the window thread.
void apply_report_cb(void*) {
    std::string status[3];
    bool changed[3];
    int steps;
    bool finished;
    {
        // Values are copied and change flags cleared under the lock, and widgets are touched only
        // after it is released. Any report arriving after wake_pending is cleared sends a new
        // wake-up, so no change is missed.
        std::lock_guard lock(report.mutex);
        for (int i = 0; i < 3; ++i) {
            status[i] = report.status[i];
            changed[i] = report.status_changed[i];
            report.status_changed[i] = false;
        }
        steps = report.steps;
        finished = report.finished;
        report.wake_pending = false;
    }
    for (int i = 0; i < 3; ++i) {
        if (changed[i] && status_lines[i]) {
            status_lines[i]->copy_label(status[i].c_str());
            pages[RemovalPage - 1]->redraw();
        }
    }
    if (progress_bar) progress_bar->value(static_cast<float>(steps));
    // finished is reported only once run_removal has returned. The page check lets this branch run
    // once, since it leaves the removal page.
    if (finished && page_state == RemovalPage) {
        if (worker.joinable()) worker.join();
        // The worker has ended; what it left is no longer shared.
        bool stopped = false;
        {
            std::lock_guard lock(gate.mutex);
            stopped = gate.cancel_requested;
        }
        // A stop or anything left in place turns the final page into a partial one.
        if (stopped || !report.left.empty()) {
            size_t removed = removed_entries();
            if (stopped) {
                std::fprintf(stderr,
                             "uninstaller: the removal was stopped before its end: %zu items "
                             "removed, %zu left in place\n",
                             removed, report.left.size());
            }
            std::fputs(left_in_place_report(report.left).c_str(), stderr);
            // A long path has no blanks to wrap at; it is broken where it fits.
            int height = 0;
            // The first path left is the example; it is "" when a stopped removal left nothing.
            std::string example = report.left.empty() ? "" : report.left.front().path;
            std::string line =
                stopped ? stopped_line(data->text_language, removed, report.left.size(), example)
                        : left_in_place_line(data->text_language, report.left.size(), example);
            left_line->copy_label(
                wrapped_text(line, arial_font, 10, left_line->w(), height).c_str());
            // "Complete" and "has been removed" would not be true now.
            set_text(final_heading, partial_heading(data->text_language), arial_bold_font, 10);
            set_text(final_text, partial_text(data->text_language), arial_bold_font, 12);
            exit_status = 1;
        }
        show_page(FinalPage);
        // The forward button stays inactive, so this relabelled cancel button is the way out; on
        // the final page cancel_cb ends the program.
        set_text(cancel_button, data->texts[4], arial_font, 10);
        cancel_button->activate();
    }
}

// Called by the worker after each change it records.
void wake_window() {
    bool send = false;
    {
        std::lock_guard lock(report.mutex);
        // Only the caller that turns wake_pending from false to true sends a wake-up. Any other
        // relies on the pending call, which reads the newest state.
        send = !report.wake_pending;
        report.wake_pending = true;
    }
    if (send) Fl::awake(apply_report_cb, nullptr);
}

void removal_worker() {
    // Callbacks are installed on a copy, so the shared removal_setup is left unchanged.
    RemovalSetup setup = removal_setup;
    setup.set_status = [](int line, const std::string& text) {
        {
            std::lock_guard lock(report.mutex);
            // Status lines are numbered 1 to 3 and stored at indexes 0 to 2.
            report.status[line - 1] = text;
            report.status_changed[line - 1] = true;
        }
        wake_window();
    };
    setup.step = [] {
        {
            std::lock_guard lock(report.mutex);
            ++report.steps;
        }
        wake_window();
    };
    // The gate is passed in so that the window thread's hold_removal and release_removal can reach
    // this run.
    LeftList left = run_removal(*data, *config, setup, gate);
    {
        std::lock_guard lock(gate.mutex);
        // removal_running is cleared before finished is reported, so the window never sees a
        // finished run still marked as running.
        gate.removal_running = false;
    }
    {
        std::lock_guard lock(report.mutex);
        report.left = std::move(left);
        // left and finished are set under one lock, so apply_report_cb sees both or neither.
        report.finished = true;
    }
    wake_window();
}

void start_removal() {
    show_page(RemovalPage);
    // Both buttons stay inactive during removal; only the close box still reaches cancel_cb.
    forward_button->deactivate();
    cancel_button->deactivate();
    {
        std::lock_guard lock(gate.mutex);
        // The gate is reset before the thread starts, so a new run never sees an earlier cancel.
        gate.removal_running = true;
        gate.cancel_requested = false;
    }
    worker = std::thread(removal_worker);
}

void forward_cb(Fl_Widget*, void*) {
    // From the welcome page this moves to confirmation and relabels forward; from confirmation it
    // starts the removal; on later pages forward does nothing.
    if (page_state == WelcomePage) {
        show_page(ConfirmPage);
        set_text(forward_button, data->texts[3], arial_font, 10);
    } else if (page_state == ConfirmPage) {
        start_removal();
    }
}

// The cancel button and the close box.
void cancel_cb(Fl_Widget*, void*) {
    if (page_state == WelcomePage || page_state == ConfirmPage) {
        // A result of 1 ends the program; any other answer keeps the wizard open.
        if (show_message_box(BoxStyle::Question, data->texts[17], window) == 1) end_program();
    } else if (page_state == RemovalPage) {
        // The hold and the release bracket the question, and the answer is passed on as stop.
        hold_removal(gate);
        bool stop = show_message_box(BoxStyle::Warning, data->texts[17], window) == 1;
        release_removal(gate, stop);
    } else {
        // Once on the final page, cancel simply closes the window.
        end_program();
    }
}

void window_cb(Fl_Widget* widget, void* user) {
    // Escape is not a way to close this window; only the close box and the buttons are.
    if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) return;
    cancel_cb(widget, user);
}

void build_window(Fl_RGB_Image* picture) {
    const int W = data->window_width;
    const int H = data->window_height;
    const int placement = data->picture_placement;
    const WindowLayout layout =
        window_layout(*data, picture ? picture->w() : 0, picture ? picture->h() : 0);
    const int pw = layout.picture_width;
    const int ph = layout.picture_height;
    const int L = layout.left;
    const int T = layout.top;
    const int PW = layout.page_width;
    Fl_Color background =
        data->colours_on ? data_colour(data->background_colour) : FL_BACKGROUND_COLOR;

    window = new Fl_Double_Window(W, H);
    std::string title = "Packwright - " + data->product_name;
    if (!data->product_detail.empty()) title += " - " + data->product_detail;
    window->copy_label(title.c_str());
    window->color(background);
    window->callback(window_cb);

    // Placement 1 tiles the picture over the whole window, behind every later widget. Placement 2
    // draws it as a full-height strip at the left, and placement 3 as a full-width strip at the
    // top.
    if (picture && placement == 1) {
        auto* tiles = new Fl_Box(0, 0, W, H);
        tiles->box(FL_FLAT_BOX);
        tiles->color(background);
        tiles->image(new Fl_Tiled_Image(picture, W, H));
        tiles->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_CLIP);
    } else if (picture && (placement == 2 || placement == 3)) {
        auto* strip = new Fl_Box(0, 0, placement == 2 ? pw : W, placement == 2 ? H : ph);
        strip->image(picture);
        strip->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_CLIP);
    }

    if (layout.line) {
        auto* line = new Fl_Box(layout.line_x, layout.line_y, layout.line_width, 1);
        line->box(FL_FLAT_BOX);
        line->color(data->colours_on ? data_colour(data->line_colour)
                                     : fl_rgb_color(128, 128, 128));
    }

    // The buttons sit 30 pixels above the bottom, 185 and 85 pixels in from the right edge, each
    // 80 wide; with W = 500 they start at x = 315 and x = 415.
    forward_button = new Fl_Button(W - 185, H - 30, 80, 25);
    set_text(forward_button, data->texts[1], arial_font, 10);
    forward_button->callback(forward_cb);
    cancel_button = new Fl_Button(W - 85, H - 30, 80, 25);
    set_text(cancel_button, data->texts[2], arial_font, 10);
    cancel_button->callback(cancel_cb);

    auto* brand = new Fl_Box(L, H - 25, 110, 20);
    set_text(brand, "Packwright", arial_font, 10);
    brand->labelcolor(FL_BLACK);
    brand->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    // The brand box gets a background only with data colours; otherwise it is deactivated, which
    // FLTK draws greyed.
    if (data->colours_on) {
        brand->box(FL_FLAT_BOX);
        brand->color(background);
    } else {
        brand->deactivate();
    }

    const int page_height = layout.page_height;
    for (int i = 0; i < 4; ++i) {
        // All four pages share one rectangle; show_page decides which one is visible.
        pages[i] = new Fl_Group(L, T, PW, page_height);
        pages[i]->box(FL_FLAT_BOX);
        pages[i]->color(background);
        if (i == 0) {
            // Welcome page
            page_text(0, 0, PW, 60, data->texts[5], arial_bold_font, 16, heading_colour(), true);
            page_text(0, 60, PW, 60, data->texts[6], arial_bold_font, 12, text_colour(), true);
            page_text(0, 120, PW, 60, data->product_name, arial_bold_font, 12, text_colour(), true);
        } else if (i == 1) {
            // Confirmation page
            page_text(0, 0, PW, 18, data->texts[7], arial_bold_font, 10, heading_colour(), false);
            page_text(0, 35, PW, 18, data->texts[8], arial_bold_font, 10, text_colour(), false);
            auto* folder = new Fl_Output(L + 5, T + 55, PW - 10, 22);
            folder->box(FL_DOWN_BOX);
            folder->textfont(arial_font);
            folder->textsize(point_size(10));
            folder->value(config->installation_folder.c_str());
            page_text(5, 105, PW - 10, 60, data->texts[9], arial_bold_font, 10, text_colour(),
                      false);
        } else if (i == 2) {
            // Removal page
            page_text(0, 0, PW, 18, data->texts[10], arial_bold_font, 10, heading_colour(), false);
            // Mode 1 shows one status line and a bar whose maximum is step_total; every other mode
            // shows three status lines without a bar.
            if (data->file_list_mode == 1) {
                status_lines[0] =
                    page_text(0, 35, PW - 20, 50, "", arial_bold_font, 10, text_colour(), false);
                // Widgets made directly here take window coordinates, so the page origin L, T is
                // added by hand.
                progress_bar = new Fl_Progress(L + 5, T + 55, PW - 10, 20);
                progress_bar->minimum(0);
                progress_bar->maximum(static_cast<float>(step_total(*data, *config)));
                progress_bar->value(0);
                progress_bar->selection_color(fl_rgb_color(6, 176, 37));
            } else {
                status_lines[0] =
                    page_text(0, 35, PW - 20, 50, "", arial_bold_font, 10, text_colour(), false);
                status_lines[1] =
                    page_text(0, 55, PW - 20, 18, "", arial_bold_font, 10, text_colour(), false);
                status_lines[2] =
                    page_text(0, 75, PW - 20, 18, "", arial_bold_font, 10, text_colour(), false);
            }
        } else {
            // Final page
            final_heading = page_text(0, 0, PW, 18, data->texts[14], arial_bold_font, 10,
                                      heading_colour(), false);
            final_text =
                page_text(0, 55, PW, 60, data->texts[15], arial_bold_font, 12, text_colour(), true);
            page_text(0, 115, PW, 60, data->texts[16], arial_bold_font, 12, text_colour(), true);
            // Filled only when the removal left something in place.
            left_line = page_text(0, 175, PW, 60, "", arial_font, 10, text_colour(), true);
        }
        pages[i]->end();
    }
    window->end();
    int sx, sy, sw, sh;
    Fl::screen_xywh(sx, sy, sw, sh, 0);
    // The window is centred on screen 0: with sw = 1920 and W = 600, x = sx + 660.
    window->position(sx + (sw - W) / 2, sy + (sh - H) / 2);
}

// Room the window manager's title bar and frame take around the window.
const int frame_allowance = 40;

} // namespace

int run_wizard(const UninstallData& uninstall_data, const UninstallConfig& uninstall_config,
               const RemovalSetup& folders) {
    // A copy is used so that clamping the size leaves the caller's data unchanged.
    shown_data = uninstall_data;
    int sx, sy, sw, sh;
    Fl::screen_work_area(sx, sy, sw, sh, 0);
    // The size is limited to the work area less the frame, so a 1366-pixel-wide work area allows
    // at most 1326.
    shown_data.window_width = clamp_window_side(shown_data.window_width, sw - frame_allowance);
    shown_data.window_height = clamp_window_side(shown_data.window_height, sh - frame_allowance);
    data = &shown_data;
    config = &uninstall_config;
    removal_setup = folders;
    Fl::lock(); // lets the worker wake this thread with Fl::awake
    Fl_RGB_Image* picture = nullptr;
    // With no picture, window_layout gets 0 x 0 and build_window draws no picture box.
    if (!data->picture.empty()) {
        picture = picture_image(reinterpret_cast<const unsigned char*>(data->picture.data()),
                                data->picture.size());
    }
    build_window(picture);
    show_page(WelcomePage);
    window->show();
    offer_only_move_and_close(window);
    while (window->shown()) Fl::wait();
    // A started worker is joined here if apply_report_cb has not joined it, since destroying a
    // joinable std::thread ends the program.
    if (worker.joinable()) worker.join();
    return exit_status;
}
