// The draw path on a real X server without a graphics processor (Xvfb): SDL's OpenGL renderer
// there is Mesa's software rasteriser and says so in its renderer string, and a screen opened
// without an override is drawn by the compositor.
#include "platform/screen/draw_path.h"
#include "tests/platform/screen/screen_test_support.h"
#include "tests/platform/screen/x11_display.h"

namespace {

class DrawPathX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { display = new PrivateDisplay(640, 480, false); }
    static void TearDownTestSuite() {
        release_sprites();
        delete display;
    }
    void SetUp() override {
        ASSERT_TRUE(display->ok());
        ASSERT_EQ(init_sprites(), 1) << SDL_GetError();
    }
    static PrivateDisplay* display;
};
PrivateDisplay* DrawPathX11::display = nullptr;

TEST_F(DrawPathX11, AnOpenGlRendererOnXvfbDrawsInSoftware) {
    SDL_Window* window = SDL_CreateWindow("gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    if (!renderer) {
        SDL_DestroyWindow(window);
        GTEST_SKIP() << "no OpenGL on this server: " << SDL_GetError();
    }
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    ASSERT_NE(get_string, nullptr);
    const char* name = reinterpret_cast<const char*>(get_string(0x1F01));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(software_gl_renderer(name)) << name;
    EXPECT_TRUE(renderer_draws_in_software(renderer)) << name;
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}

TEST_F(DrawPathX11, AScreenOnXvfbIsDrawnByTheCompositor) {
    ASSERT_EQ(open_window(0, 0, 0, 320, 200, "screen", window_flags_windowed), 1);
    ASSERT_EQ(open_window_screen(window_handle(0), 0, 0, 320, 200, 0, 0, 0, flip_vsync), 1);
    EXPECT_EQ(screen_state().screen.renderer, nullptr);
    close_screen();
    close_window(0);
}

} // namespace
