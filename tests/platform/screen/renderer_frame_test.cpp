// Frames on an SDL renderer (SDL's software one here): a frame that draws exactly what the
// shown frame drew is not presented again, any difference or a lost window content presents
// it, and draws kept for the flip still land in order before a read-back or a sprite change.
// Also which OpenGL renderer strings name a software rasteriser.
#include "platform/screen/draw_path.h"
#include "tests/platform/screen/screen_test_support.h"

#include <functional>

namespace {

TEST(DrawPath, SoftwareOpenGlIsRecognisedByItsRendererString) {
    const struct {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 11.0.1, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Intel(R) Iris(R) Xe Graphics)", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(software_gl_renderer(c.name), c.software) << c.name;
}

class RendererFrameTest : public WindowScreenTest {
  protected:
    void SetUp() override {
        WindowScreenTest::SetUp();
        ASSERT_NE(screen_state().screen.renderer, nullptr) << "needs QUILLORA_RENDERER=accelerated";
        sprite_from_pixels(1, 8, 8, std::vector<uint32_t>(64, colour(200, 0, 0)));
        sprite_from_pixels(2, 8, 8, std::vector<uint32_t>(64, colour(0, 0, 200, 128)));
    }
    uint64_t presented() const { return screen_state().screen.drawn.presented; }
    // Draws the frame, flips, and tells whether it was presented.
    bool flip_presents(const std::function<void()>& draw) {
        const uint64_t before = presented();
        draw();
        flip_buffers();
        return presented() > before;
    }
    static void scene() {
        draw_sprite(1, 0, 0);
        draw_sprite_blended(2, 10, 10, 200);
    }
};

TEST_F(RendererFrameTest, OnlyAFrameThatDiffersFromTheShownOneIsPresented) {
    const struct {
        const char* label;
        std::function<void()> between; // done before the frame is drawn
        std::function<void()> draw;
        bool presented;
    } cases[] = {
        {"first frame", [] {}, scene, true},
        {"the same draws", [] {}, scene, false},
        {"the same draws again", [] {}, scene, false},
        {"a sprite moved", [] {},
         [] {
             draw_sprite(1, 1, 0);
             draw_sprite_blended(2, 10, 10, 200);
         },
         true},
        {"back where it was", [] {}, scene, true},
        {"another intensity", [] {},
         [] {
             draw_sprite(1, 0, 0);
             draw_sprite_blended(2, 10, 10, 199);
         },
         true},
        {"one draw fewer", [] {}, [] { draw_sprite(1, 0, 0); }, true},
        {"clipped", [] { clip_sprite(1, 0, 0, 4, 4); }, [] { draw_sprite(1, 0, 0); }, true},
        {"unclipped", [] { clip_sprite(1, 0, 0, -1, -1); }, [] { draw_sprite(1, 0, 0); }, true},
        {"filtering changed", [] { set_sprite_filtering(1); }, [] { draw_sprite(1, 0, 0); }, true},
        {"filtering kept", [] {}, [] { draw_sprite(1, 0, 0); }, false},
        {"pixels changed", [] { set_sprite_colour_key(1, 0); }, [] { draw_sprite(1, 0, 0); }, true},
        {"window exposed", [this] { push_window_event(window(), SDL_WINDOWEVENT_EXPOSED); },
         [] { draw_sprite(1, 0, 0); }, true},
        {"window resized",
         [this] { push_window_event(window(), SDL_WINDOWEVENT_SIZE_CHANGED, width, height); },
         [] { draw_sprite(1, 0, 0); }, true},
        {"nothing new", [] {}, [] { draw_sprite(1, 0, 0); }, false},
    };
    for (const auto& c : cases) {
        c.between();
        while (poll_window_event()) {
        }
        EXPECT_EQ(flip_presents(c.draw), c.presented) << c.label;
    }
}

TEST_F(RendererFrameTest, AFrameNotShownWhileInactiveIsPresentedOnReturn) {
    EXPECT_TRUE(flip_presents(scene));
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    while (poll_window_event()) {
    }
    EXPECT_FALSE(flip_presents(scene)) << "an inactive screen presents nothing";
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    while (poll_window_event()) {
    }
    EXPECT_TRUE(flip_presents(scene));
}

TEST_F(RendererFrameTest, DrawsKeptForTheFlipComeBeforeAReadBackAndASpriteChange) {
    sprite_from_pixels(3, 8, 8, std::vector<uint32_t>(64, colour(0, 180, 0)));
    auto with_green = [] {
        scene();
        draw_sprite(3, 30, 30);
    };
    EXPECT_TRUE(flip_presents(scene));
    // A read-back sees the frame's draws although they wait for the flip.
    with_green();
    EXPECT_EQ(grab(31, 31, 1, 1)[0], colour(0, 180, 0));
    uint64_t before = presented();
    flip_buffers();
    EXPECT_EQ(presented(), before + 1);
    // The same frame read back again: the read-back does not make it differ.
    with_green();
    EXPECT_EQ(grab(31, 31, 1, 1)[0], colour(0, 180, 0));
    before = presented();
    flip_buffers();
    EXPECT_EQ(presented(), before);

    // Sprite 1 is repainted blue after it was drawn: where it was drawn it stays red.
    fill_screen(0x000000);
    draw_sprite(1, 0, 0);
    ASSERT_NE(begin_drawing(sprite_drawing_target(1)), 0);
    draw_box(0, 0, 8, 8, 0xFF0000);
    end_drawing();
    draw_sprite(1, 20, 20);
    EXPECT_EQ(grab(1, 1, 1, 1)[0], colour(200, 0, 0));
    EXPECT_EQ(grab(21, 21, 1, 1)[0], colour(0, 0, 255));
}

} // namespace
