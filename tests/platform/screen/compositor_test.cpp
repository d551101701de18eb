// The software compositor draws again only what changed since the frame last shown. Whatever
// changes between two frames, the window must then hold exactly what drawing the second frame
// from scratch gives; sprites changed or freed in the middle of a frame must show as they were
// when drawn; a window that lost its contents gets them back at the next flip.
#include "tests/platform/screen/screen_test_support.h"

#include "platform/screen/compositor.h"

#include <functional>

namespace {

// The colour word of a pixel of a 32-bit surface.
uint32_t surface_pixel(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    uint8_t r, g, b;
    SDL_GetRGB(reinterpret_cast<const uint32_t*>(row)[x], surface->format, &r, &g, &b);
    return colour(r, g, b);
}

class CompositorTest : public WindowScreenTest {
  protected:
    void SetUp() override {
        WindowScreenTest::SetUp();
        ASSERT_EQ(screen_state().screen.renderer, nullptr) << "the compositor draws these tests";
        std::vector<uint32_t> background(width * height);
        for (int i = 0; i < width * height; ++i)
            background[i] = colour(i % 251, (i * 7) % 253, (i * 13) % 255);
        ASSERT_EQ(sprite_from_pixels(Background, width, height, background), 1);
        std::vector<uint32_t> card(8 * 8);
        for (int i = 0; i < 64; ++i) card[i] = colour(200, i * 4, 40, 60 + i * 3);
        ASSERT_EQ(sprite_from_pixels(Card, 8, 8, card), 1);
        ASSERT_EQ(sprite_from_pixels(Other, 8, 8, std::vector<uint32_t>(64, colour(0, 0, 250))), 1);
    }

    // What the window shows, as colour words.
    std::vector<uint32_t> window_pixels() {
        SDL_Surface* surface = SDL_GetWindowSurface(window());
        std::vector<uint32_t> out(width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out[y * width + x] = surface_pixel(surface, x, y);
        return out;
    }

    // A sprite of one opaque colour, drawn at 0, 0.
    static void draw_filled(int slot, int w, int h, uint32_t rgb) {
        ASSERT_EQ(create_sprite(slot, w, h, sprite_mode_alpha), 1);
        begin_drawing(sprite_drawing_target(slot));
        draw_box(0, 0, w, h, rgb);
        end_drawing();
        draw_sprite(slot, 0, 0);
    }

    // Shows frame `first`, then frame `second`, and compares the window with `second` drawn
    // from scratch.
    void expect_same_as_full_redraw(const std::function<void()>& first,
                                    const std::function<void()>& second, const char* what) {
        first();
        flip_buffers();
        second();
        flip_buffers();
        std::vector<uint32_t> updated = window_pixels();
        forget_shown_frame(screen_state().screen);
        second();
        flip_buffers();
        EXPECT_EQ(updated, window_pixels()) << what;
    }

    // Shows the frames in order, and after each from the second on compares the window with
    // that frame drawn from scratch.
    void expect_sequence_same_as_full_redraw(const std::vector<std::function<void()>>& frames,
                                             const char* what) {
        for (size_t last = 1; last < frames.size(); ++last) {
            for (size_t i = 0; i <= last; ++i) {
                frames[i]();
                flip_buffers();
            }
            std::vector<uint32_t> updated = window_pixels();
            forget_shown_frame(screen_state().screen);
            frames[last]();
            flip_buffers();
            EXPECT_EQ(updated, window_pixels()) << what << ", frame " << last;
        }
    }

    enum { Background = 1, Card = 2, Other = 3, Layer = 4 };
};

void scene(int card_x, int card_y, int intensity = 200) {
    draw_sprite(1, 0, 0);
    draw_sprite_blended(2, card_x, card_y, intensity);
    draw_sprite_blended(3, 40, 20, 128);
}

TEST_F(CompositorTest, ChangedFramesMatchAFullRedraw) {
    struct Case {
        const char* name;
        std::function<void()> first, second;
    };
    const Case cases[] = {
        {"nothing changes", [] { scene(5, 5); }, [] { scene(5, 5); }},
        {"a sprite moves", [] { scene(5, 5); }, [] { scene(37, 17); }},
        {"a sprite moves partly off the screen", [] { scene(5, 5); }, [] { scene(-3, 44); }},
        {"an intensity changes", [] { scene(5, 5); }, [] { scene(5, 5, 90); }},
        {"a draw is left out", [] { scene(5, 5); },
         [] {
             draw_sprite(1, 0, 0);
             draw_sprite_blended(3, 40, 20, 128);
         }},
        {"a draw is added", [] { scene(5, 5); },
         [] {
             scene(5, 5);
             draw_sprite_blended(2, 20, 30, 255);
         }},
        {"the order changes", [] { scene(38, 18); },
         [] {
             draw_sprite(1, 0, 0);
             draw_sprite_blended(3, 40, 20, 128);
             draw_sprite_blended(2, 38, 18, 200);
         }},
        {"a zoom and a clip change", [] { scene(5, 5); },
         [] {
             zoom_sprite(2, 20, 13);
             scene(5, 5);
             clip_sprite(2, 2, 2, 4, 4);
             draw_sprite(2, 30, 30);
             clip_sprite(2, -1, -1, -1, -1);
         }},
        {"the sampling changes",
         [] {
             zoom_sprite(2, 20, 13);
             scene(5, 5);
         },
         [] {
             zoom_sprite(2, 20, 13);
             set_sprite_filtering(1);
             scene(5, 5);
             set_sprite_filtering(0);
             zoom_sprite(2, -1, -1);
         }},
        {"a sprite's pixels change between frames", [] { scene(5, 5); },
         [] {
             begin_drawing(sprite_drawing_target(2));
             draw_box(2, 2, 3, 3, colour(0, 255, 0));
             end_drawing();
             scene(5, 5);
         }},
        {"a sprite is re-keyed between frames", [] { scene(5, 5); },
         [] {
             set_sprite_colour_key(3, colour(0, 0, 250));
             scene(5, 5);
         }},
    };
    for (const Case& c : cases) expect_same_as_full_redraw(c.first, c.second, c.name);
}

// A layer over the whole screen whose intensity changes every frame, as when the board darkens:
// the frames after the first change start from the kept picture of what lies below the layer,
// until something below changes.
TEST_F(CompositorTest, FadingALayerOverTheScreenMatchesAFullRedraw) {
    ASSERT_EQ(create_sprite(Layer, width, height, sprite_mode_alpha), 1);
    begin_drawing(sprite_drawing_target(Layer));
    draw_box(0, 0, width, height, colour(0, 0, 0));
    end_drawing();
    set_sprite_colour_key(Layer, colour(255, 255, 255));
    auto faded = [](int card_x, int level, bool pointer = false) {
        return [=] {
            scene(card_x, 5);
            draw_sprite_blended(Layer, 0, 0, level);
            draw_sprite_blended(Other, 20, 10, 255);
            if (pointer) draw_sprite_blended(Card, 50, 40, 255);
        };
    };
    // The layer taken away again while the base is kept: what lies over the base is drawn
    // over a copy of it.
    auto without_layer = [] {
        scene(5, 5);
        draw_sprite_blended(Other, 20, 10, 255);
    };
    expect_sequence_same_as_full_redraw({faded(5, 40), faded(5, 60), faded(5, 80),
                                         faded(5, 100, true), without_layer, faded(9, 100, true),
                                         faded(9, 120), faded(9, 120)},
                                        "fading layer");
}

TEST_F(CompositorTest, ASpriteChangedOrFreedAfterItsDrawShowsAsDrawn) {
    draw_sprite(Background, 0, 0);
    draw_sprite(Other, 10, 10);
    begin_drawing(sprite_drawing_target(Other));
    draw_box(0, 0, 8, 8, colour(255, 255, 0));
    end_drawing();
    draw_sprite(Other, 30, 10);
    flip_buffers();
    std::vector<uint32_t> shown = window_pixels();
    EXPECT_EQ(shown[12 * width + 12], colour(0, 0, 250)) << "drawn before the change";
    EXPECT_EQ(shown[12 * width + 32], colour(255, 255, 0)) << "drawn after the change";

    draw_sprite(Background, 0, 0);
    draw_sprite(Other, 20, 20);
    free_sprite(Other);
    flip_buffers();
    EXPECT_EQ(window_pixels()[22 * width + 22], colour(255, 255, 0)) << "drawn, then freed";
}

TEST_F(CompositorTest, AnExposedWindowGetsItsPixelsBack) {
    scene(5, 5);
    flip_buffers();
    std::vector<uint32_t> shown = window_pixels();
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    SDL_FillRect(surface, nullptr, 0);
    push_window_event(window(), SDL_WINDOWEVENT_EXPOSED);
    while (poll_window_event() != 0) {
    }
    scene(5, 5);
    flip_buffers();
    EXPECT_EQ(window_pixels(), shown);
}

TEST_F(CompositorTest, AFrameOfAnInactiveScreenIsNotShownAndTheNextOneIsWhole) {
    scene(5, 5);
    flip_buffers();
    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_LOST);
    while (poll_window_event() != 0) {
    }
    ASSERT_EQ(is_screen_active(), 0);
    std::vector<uint32_t> before = window_pixels();
    scene(30, 30);
    flip_buffers();
    EXPECT_EQ(window_pixels(), before);

    push_window_event(window(), SDL_WINDOWEVENT_FOCUS_GAINED);
    while (poll_window_event() != 0) {
    }
    SDL_FillRect(SDL_GetWindowSurface(window()), nullptr, 0);
    scene(5, 5);
    flip_buffers();
    EXPECT_EQ(window_pixels(), before);
}

TEST_F(CompositorTest, AScreenPlacedInsideTheWindowLandsAtItsPlace) {
    SDL_FillRect(SDL_GetWindowSurface(window()), nullptr, 0);
    ASSERT_EQ(open_window_screen(window_handle(0), 8, 4, 32, 20, 0, 0, 0, 0), 1);
    draw_filled(5, 32, 20, colour(10, 200, 30));
    flip_buffers();
    std::vector<uint32_t> shown = window_pixels();
    EXPECT_EQ(shown[4 * width + 8], colour(10, 200, 30)) << "top-left of the screen";
    EXPECT_EQ(shown[23 * width + 39], colour(10, 200, 30)) << "bottom-right of the screen";
    EXPECT_EQ(shown[3 * width + 8], colour(0, 0, 0)) << "above it";
    EXPECT_EQ(shown[4 * width + 7], colour(0, 0, 0)) << "left of it";
    EXPECT_EQ(shown[24 * width + 39], colour(0, 0, 0)) << "below it";
    EXPECT_EQ(shown[23 * width + 40], colour(0, 0, 0)) << "right of it";
}

TEST_F(CompositorTest, AFullScreenOfAnotherShapeIsScaledIntoALetterbox) {
    ASSERT_EQ(open_full_screen(64, 32, 32, "full", 0), 1);
    SDL_Window* display = screen_state().screen.window;
    push_window_event(display, SDL_WINDOWEVENT_FOCUS_GAINED);
    while (poll_window_event() != 0) {
    }
    ASSERT_EQ(is_screen_active(), 1);
    draw_filled(5, 64, 32, colour(200, 30, 90));
    flip_buffers();
    SDL_Surface* surface = SDL_GetWindowSurface(display);
    ASSERT_NE(surface, nullptr);
    auto pixel = [&](int x, int y) { return surface_pixel(surface, x, y); };
    // A 2:1 screen fills the width of the display and sits in the middle of its height.
    const int band = (surface->h - surface->w / 2) / 2;
    ASSERT_GT(band, 2) << "the display must be less wide than 2:1";
    EXPECT_EQ(pixel(surface->w / 2, surface->h / 2), colour(200, 30, 90));
    EXPECT_EQ(pixel(0, band + 2), colour(200, 30, 90));
    EXPECT_EQ(pixel(surface->w / 2, band - 2), colour(0, 0, 0));
    EXPECT_EQ(pixel(surface->w / 2, surface->h - band + 1), colour(0, 0, 0));
}

TEST_F(CompositorTest, AHugeZoomDrawsItsVisiblePart) {
    // 2 x 2 texels zoomed far beyond the screen: the screen shows a quarter of the top-left
    // texel, drawn without making the whole scaled picture.
    ASSERT_EQ(
        sprite_from_pixels(
            4, 2, 2, {colour(255, 0, 0), colour(0, 255, 0), colour(0, 0, 255), colour(9, 9, 9)}),
        1);
    zoom_sprite(4, 400000, 300000);
    draw_sprite(4, 0, 0);
    flip_buffers();
    for (uint32_t p : window_pixels()) ASSERT_EQ(p, colour(255, 0, 0));
    EXPECT_TRUE(find_sprite(4)->scaled.pixels.empty());
}

} // namespace
