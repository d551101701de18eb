/*
 * Builds test inputs and fixture state for the screen tests. PNG bytes come from writing a file
 * with the image service into a TempFolder and reading it back, and JPEG bytes come from libjpeg
 * compressing into memory. The push_ helpers queue SDL events that the screen's own polling then
 * handles. WindowScreenTest opens window 0 with a surface and drains a queued focus-gained event
 * so the screen is active before each test. grab and fill_screen borrow sprite slots 999 and 998
 * and free them afterwards, so tests that use those numbers would lose their sprites.
 */
#include "tests/platform/screen/screen_test_support.h"

#include "platform/image/picture.h"

#include <jpeglib.h>

#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::random_device rd;
    // The folder name ends in a random number, so separate test processes get separate folders.
    path_ = fs::temp_directory_path() / ("quillora_screen_" + std::to_string(rd()));
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // destructor.
    fs::remove_all(path_, ec);
}

std::vector<uint8_t> file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps every byte as it is. A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> png_bytes(int width, int height, const std::vector<uint32_t>& pixels) {
    TempFolder folder;
    fs::path file = folder.path() / "picture.png";
    // A failed write returns an empty vector. sprite_from_pixels then passes that empty buffer on
    // to load_sprite.
    if (!write_png_file(file.string(), width, height, pixels.data())) return {};
    return file_bytes(file);
}

std::vector<uint8_t> jpeg_bytes(int width, int height, const std::vector<uint32_t>& pixels) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 100 keeps the decoded colours close to the source, but JPEG stays lossy.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) {
            // next_scanline selects the source row, and one row is written per call. Red sits in
            // the low byte of a colour word, so it goes first for JCS_RGB, and alpha is dropped.
            uint32_t p = pixels[static_cast<size_t>(info.next_scanline) * width + x];
            row[x * 3] = p & 0xFF;
            row[x * 3 + 1] = (p >> 8) & 0xFF;
            row[x * 3 + 2] = (p >> 16) & 0xFF;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // jpeg_mem_dest allocated the buffer with malloc, so the bytes are copied out before the
    // compressor is destroyed and the buffer is released with free.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}

void push_window_event(SDL_Window* window, SDL_WindowEventID event, int data1, int data2) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The window ID routes the event to this window. push_button and push_motion send ID 0 when
    // given no window.
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    SDL_PushEvent(&e);
}

void push_key(SDL_Scancode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void push_button(SDL_Window* window, uint8_t button, bool down, int x, int y, int clicks) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = window ? SDL_GetWindowID(window) : 0;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<uint8_t>(clicks);
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void push_motion(SDL_Window* window, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window ? SDL_GetWindowID(window) : 0;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

void WindowScreenTest::SetUp() {
    // The sprite system comes first, then window 0, then the surface on that window. A failed step
    // stops the test and shows SDL's error.
    ASSERT_NE(init_sprites(), 0) << SDL_GetError();
    ASSERT_NE(open_window(0, 0, 0, width, height, "test", window_flag_centre_screen), 0);
    ASSERT_NE(open_window_screen(window_handle(0), 0, 0, width, height, 0, 0, 0, 0), 0)
        << SDL_GetError();
    // The screen counts as active only after focus is gained. The event is queued and the queue is
    // drained through poll_window_event before activity is checked.
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    while (poll_window_event() != 0) {
    }
    ASSERT_EQ(is_screen_active(), 1);
}

void WindowScreenTest::TearDown() {
    release_sprites();
}

SDL_Window* WindowScreenTest::window() const {
    return find_window(0)->sdl;
}

std::vector<uint32_t> WindowScreenTest::grab(int x, int y, int w, int h) {
    // Slot 999 is borrowed and freed again, so whatever sprite it held is lost. A failed grab
    // returns an empty vector.
    constexpr int grab_slot = 999;
    if (!grab_screen_to_sprite(grab_slot, x, y, w, h)) return {};
    std::vector<uint32_t> pixels = sprite_pixels(grab_slot);
    free_sprite(grab_slot);
    return pixels;
}

void WindowScreenTest::fill_screen(uint32_t rgb) {
    constexpr int fill_slot = 998;
    // The fill is a screen-sized alpha-mode sprite filled with rgb and drawn opaque at (0, 0). An
    // opaque draw shows the colour whatever its alpha is. Slot 998 is freed afterwards.
    create_sprite(fill_slot, width, height, sprite_mode_alpha);
    begin_drawing(sprite_drawing_target(fill_slot));
    draw_box(0, 0, width, height, rgb);
    end_drawing();
    draw_sprite(fill_slot, 0, 0);
    free_sprite(fill_slot);
}

int WindowScreenTest::sprite_from_pixels(int slot, int w, int h,
                                         const std::vector<uint32_t>& pixels) {
    // Going through a PNG and loading with sprite_mode_alpha keeps each word's alpha. A default
    // load would apply the colour key instead.
    std::vector<uint8_t> bytes = png_bytes(w, h, pixels);
    return load_sprite(slot, bytes.data(), bytes.size(), sprite_mode_alpha);
}
