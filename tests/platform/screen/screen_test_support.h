// Helpers shared by the screen service's tests: test pictures made with the image service's
// PNG writer and libjpeg, a temporary folder, SDL events pushed as a device would deliver them,
// and a fixture with a window surface open.
#pragma once

#include "platform/screen/screen.h"
#include "platform/screen/screen_internal.h"
#include "platform/screen/sprites.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline uint32_t colour(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The bytes of a PNG file holding the colour words.
std::vector<uint8_t> png_bytes(int width, int height, const std::vector<uint32_t>& pixels);
// The bytes of a JPEG file (best quality) holding the colours of the words.
std::vector<uint8_t> jpeg_bytes(int width, int height, const std::vector<uint32_t>& pixels);
// The whole content of a file.
std::vector<uint8_t> file_bytes(const std::filesystem::path& path);

// Queues a window event for an SDL window as the video driver would.
void push_window_event(SDL_Window* window, SDL_WindowEventID event, int data1 = 0, int data2 = 0);
// Queues a key press or release.
void push_key(SDL_Scancode key, bool down);
// Queues a mouse button press or release at x, y of the window.
void push_button(SDL_Window* window, uint8_t button, bool down, int x, int y, int clicks = 1);
// Queues a relative mouse movement.
void push_motion(SDL_Window* window, int dx, int dy);

// Window 0 with a width x height surface, software-rendered, the screen active.
class WindowScreenTest : public ::testing::Test {
  protected:
    static constexpr int width = 64;
    static constexpr int height = 48;
    void SetUp() override;
    void TearDown() override;
    SDL_Window* window() const;
    // The colour words of a rectangle of the frame being drawn, read with grab_screen_to_sprite.
    std::vector<uint32_t> grab(int x, int y, int w, int h);
    // Fills the whole screen with one opaque colour.
    void fill_screen(uint32_t rgb);
    // A sprite of one colour word per pixel, alpha kept (made through a PNG, mode 8).
    int sprite_from_pixels(int slot, int w, int h, const std::vector<uint32_t>& pixels);
};
