// State shared by the files of the screen service (windows, screen, sprites, events, pointers)
// and read by the input service. Not part of the game's API.
#pragma once

#include "platform/util/numbered_table.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One top-level window of the window service; lives from open_window to close_window.
struct WindowRecord {
    SDL_Window* sdl = nullptr;
    uint32_t flags = 0;
    int client_width = 0, client_height = 0;
    bool focused = false;
    bool minimized = false;
    bool centred = false; // placed by centring and not moved by the program since
    intptr_t pointer = 0;
};

// A queued window event.
struct WindowEvent {
    int code = 0;
    int window = -1;
};

// The last scaled copy of a sprite, kept by the software compositor so that a sprite drawn
// at the same zoom frame after frame is scaled once.
struct ScaledCopy {
    uint64_t stamp = 0; // the sprite's stamp when it was made; 0 when empty
    SDL_Rect clip{0, 0, 0, 0};
    int width = 0, height = 0;
    bool bilinear = false;
    bool by_alpha = false; // bilinear weighed by alpha (blended draws)
    std::vector<uint32_t> pixels;
};

// A view of a sprite's pixels: row-major, width words a row. Zero size and no pixels when the
// sprite holds none, so a reader loops over nothing rather than read what is not there.
template <class Word> struct PixelSpan {
    Word* data = nullptr;
    int width = 0, height = 0;
    bool empty() const { return data == nullptr; }
    size_t count() const { return static_cast<size_t>(width) * height; }
};
using PixelView = PixelSpan<const uint32_t>;
using PixelEdit = PixelSpan<uint32_t>;

// The pixels of a sprite in main memory, reached only through view() and edit(), which hand
// out every pixel of the size or none.
class SpritePixels {
  public:
    // Takes the pixels of a picture of that size; holds none when their count differs.
    void assign(std::vector<uint32_t> words, int width, int height) {
        if (width <= 0 || height <= 0 || words.size() != static_cast<size_t>(width) * height) {
            std::vector<uint32_t>().swap(words_);
            width_ = height_ = 0;
            return;
        }
        words_ = std::move(words);
        width_ = width;
        height_ = height;
    }
    // The pixels to read; zero size when none are held.
    PixelView view() const {
        if (words_.empty()) return {};
        return {words_.data(), width_, height_};
    }
    // The pixels to change in place; zero size when none are held.
    PixelEdit edit() {
        if (words_.empty()) return {};
        return {words_.data(), width_, height_};
    }
    // Bytes the pixels take.
    size_t bytes() const { return words_.size() * sizeof(uint32_t); }

  private:
    std::vector<uint32_t> words_;
    int width_ = 0, height_ = 0;
};

// One sprite: its pixels in main memory, which keying, 2D drawing, saving and the software
// compositor work on, plus a texture when an SDL renderer draws the screen. Lives until
// replaced, freed or the screen closes.
struct SpriteRecord {
    SDL_Texture* texture = nullptr; // nullptr under the software compositor
    int texture_width = 0, texture_height = 0;
    SDL_Rect clip{0, 0, 0, 0};
    int display_width = 0, display_height = 0;
    SpritePixels pixels; // colour words, row-major, top row first
    uint64_t serial = 0; // names this sprite in drawing targets
    uint64_t stamp = 0;  // changes whenever the pixels change
    ScaledCopy scaled;
};

// One sprite drawn onto the software compositor's frame, with everything that decides its
// pixels, so that two frames can be compared command by command.
struct DrawCommand {
    SpriteRecord* sprite = nullptr; // valid until the frame is composed
    uint64_t stamp = 0;
    SDL_Rect clip{0, 0, 0, 0};
    SDL_Rect place{0, 0, 0, 0}; // where on the screen, at the displayed size
    int intensity = 255;        // 256: opaque copy
    bool bilinear = false;
};

// Whether two draws give the same pixels wherever they fall.
inline bool same_draw(const DrawCommand& a, const DrawCommand& b) {
    auto same = [](const SDL_Rect& p, const SDL_Rect& q) {
        return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
    };
    return a.stamp == b.stamp && same(a.clip, b.clip) && same(a.place, b.place) &&
           a.intensity == b.intensity && a.bilinear == b.bilinear;
}

// A frame on an SDL renderer: its draws are kept and sent to the renderer at the flip, so that
// a frame that draws exactly what the frame last shown drew is neither drawn nor presented.
struct RendererFrame {
    std::vector<DrawCommand> commands, shown;
    size_t issued = 0;        // commands already sent to the renderer (a read-back came first)
    bool shown_valid = false; // shown lists what the window holds; false: present the next frame
    uint64_t presented = 0;   // frames drawn and presented since the screen opened
};

// The software compositor: the frame in main memory, drawn by replaying the frame's commands
// over the parts that differ from the frame last shown, and copied to the window surface.
struct SoftwareFrame {
    // The frame's pixels: in the window surface itself where its layout allows, else in `own`.
    std::vector<uint32_t> own;
    uint32_t* canvas = nullptr; // the screen's top-left pixel
    int stride = 0;             // words from one row of the frame to the next
    bool in_surface = false;    // canvas is the window surface's memory
    bool swapped = false;       // canvas words keep blue in the low byte (the surface's order)
    std::vector<DrawCommand> commands, shown;
    bool shown_valid = false;       // shown lists what the window holds; false: redraw everything
    bool immediate = false;         // the frame was composed early (a grab or a changed sprite)
    std::vector<uint32_t> base;     // the screen drawn by the first base_count commands, in the
                                    // canvas's word order, screen width words a row
    size_t base_count = 0;          // 0: no base
    size_t layer_changed_after = 0; // the last frame changed the whole screen after this many
                                    // unchanged commands; 0 when it did not
    int tiles_x = 0, tiles_y = 0;
    std::vector<uint8_t> dirty;     // one flag per tile
    SDL_Surface* surface = nullptr; // the window surface last drawn to
    int surface_width = 0, surface_height = 0;
    SDL_Surface* staging = nullptr; // full screen at another size: the frame before scaling
    uint64_t presented = 0;         // frames that put anything on the window since it opened
};

// The open screen; remade at every opening.
struct ScreenRecord {
    bool open = false;
    bool full_screen = false;
    SDL_Window* window = nullptr;     // the full-screen display's own window, or the host window
    int window_number = -1;           // host window number of a window surface
    SDL_Renderer* renderer = nullptr; // nullptr when the software compositor draws
    SoftwareFrame software;
    RendererFrame drawn;          // the frame's draws when an SDL renderer draws
    SDL_Texture* frame = nullptr; // full screen at a size other than the display's
    SDL_Rect viewport{0, 0, 0, 0};
    int width = 0, height = 0;
    int flip_mode = 0;
    bool focused = false; // full screen: the display has the keyboard focus
    bool shown = true;    // full screen: the last presentation could be shown
    bool bilinear = false;
    uint64_t serial = 0; // counts openings, so the polled mouse can restart at 0, 0
};

// Frame pacing of flip_buffers, in nanoseconds of the monotonic clock.
struct FramePacing {
    uint64_t period = 0; // 0: no frame rate set
    uint64_t last_flip = 0;
};

// Input gathered by the event pump for the keyboard and mouse services.
// The game controller as the event pump sees it; the gamepad service opens and reads it.
struct PadInput {
    bool wanted = false; // the gamepad service runs: plugged controllers are opened
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    bool buttons[SDL_CONTROLLER_BUTTON_MAX] = {};
    int presses[SDL_CONTROLLER_BUTTON_MAX] = {}; // button presses since the service last read them
    int stick_x = 0, stick_y = 0;                // left stick, -32768..32767
    int lost = 0; // controllers unplugged since the service last read
};

// One key press (or desktop repeat) as the event pump saw it.
struct KeyPress {
    int scan_code = 0; // SDL's in the event pump's list, the set-1 code in the keyboard's
    bool shifted = false;
};
// Presses kept in order per examination; a frame's further presses still count, unordered.
inline constexpr int max_ordered_presses = 64;

struct RawInput {
    bool keys[SDL_NUM_SCANCODES] = {};
    // Key presses since the keyboard last took them, with and without the desktop's repeats;
    // a tap between two examinations is counted although the key table never saw it down.
    int presses[SDL_NUM_SCANCODES] = {};
    int repeats[SDL_NUM_SCANCODES] = {};
    int shifted_presses[SDL_NUM_SCANCODES] = {}; // presses (with repeats) while Shift was held
    // The same presses in the order they came, so that keys typed within one frame keep it.
    KeyPress ordered[max_ordered_presses];
    int ordered_count = 0;
    bool buttons[4] = {};                 // 1 left, 2 right, 3 middle
    long long motion_x = 0, motion_y = 0; // relative motion since the mouse last took it
    PadInput pad;
};

struct ScreenState {
    bool ready = false;
    NumberedTable<WindowRecord> windows;
    std::deque<WindowEvent> events;
    int last_event_window = -1;
    ScreenRecord screen;
    FramePacing pacing;
    NumberedTable<SpriteRecord> sprites;
    uint64_t next_sprite_serial = 1;
    uint64_t next_stamp = 1;
    uint32_t default_key = 0;
    uint64_t drawing_serial = 0; // sprite being drawn into; 0 when none
    std::vector<SDL_Cursor*> pointers;
    RawInput input;
};

// The service's one state record.
ScreenState& screen_state();

// Handles every pending SDL event: window events to the queue, keys and mouse to RawInput.
void pump_events();
// Stops the video that a monitor or mode examination started before the service; the service's
// end calls it.
void release_examination_video();
// The window record under a number; nullptr when the number holds no window.
WindowRecord* find_window(int window);
// The number of the window with this SDL id; -1 when it is none of ours.
int window_number_from_id(uint32_t id);
// Drops the queued events of one window.
void drop_window_events(int window);
// Waits for a PNG save that reads this sprite's pixels (they are about to change or go).
void png_save_reading(const SpriteRecord& sprite);
// Waits for a PNG save still running; its result stays for finish_png_save.
void wait_for_png_saves();
// Frees every sprite (the screen is closing).
void free_all_sprites();
// The sprite under a number; nullptr when the number holds none.
SpriteRecord* find_sprite(int slot);
// The sprite with this serial; nullptr when it has been freed or replaced.
SpriteRecord* find_sprite_by_serial(uint64_t serial);
// Takes note of new pixels: copies them into the texture or renews the stamp; false when the
// renderer refuses them.
bool upload_sprite(SpriteRecord& sprite);
// Call before a sprite's pixels change or it is freed: a frame still to be composed from it is
// composed first.
void sprite_changing(const SpriteRecord& sprite);
// Shows a pointer shape made by load_pointer_file; false when the value names none.
bool apply_pointer(intptr_t pointer);
// Opens the first game controller that SDL knows when none is open; true when one is open.
bool open_first_pad();
// Closes the open game controller, if any.
void close_pad();
// True while a window of the program or the full-screen display has the keyboard focus.
bool program_has_focus();

// The largest rectangle of the screen's proportions centred in an output of the given size.
SDL_Rect letterbox(const ScreenRecord& screen, int output_width, int output_height);

// The pacing clock: nanoseconds of the monotonic clock, and its ticks per second.
uint64_t pacing_now();
uint64_t pacing_frequency();
// Waits until more than one period has passed since the last flip and sets the next last flip.
void wait_for_frame(FramePacing& pacing);
// The last-flip time after a wait that read now: the deadline when a sleep woke just after it,
// else now.
uint64_t next_last_flip(const FramePacing& pacing, uint64_t now, bool waited);
// Ticks to wait before the next flip may end; 0 when more than one period already passed.
uint64_t frame_wait_ticks(const FramePacing& pacing, uint64_t now);
// Whether now ends the wait: more than one period since the last flip.
bool frame_period_passed(const FramePacing& pacing, uint64_t now);
// Period in ticks for a frame rate: frequency / (rate + 1); 0 for a rate of 0.
uint64_t frame_period_for(uint64_t frequency, int frames_per_second);
