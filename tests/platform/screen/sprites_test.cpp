// Sprites on a software-rendered window surface: clip and zoom, opaque and blended drawing read
// back from the frame, colour keys, decoding, drawing into sprites and edge placement.
#include "tests/platform/child_process.h"
#include "tests/platform/screen/screen_test_support.h"

#include "platform/image/image.h"
#include "platform/image/picture.h"

#include <cstdlib>

namespace {

using SpriteTest = WindowScreenTest;

// Shift 0 gives red, 8 green, 16 blue and 24 alpha.
int channel(uint32_t word, int shift) {
    return static_cast<int>((word >> shift) & 0xFF);
}

// Compares only red, green and blue, each within tolerance. Alpha is left out, so frame pixels
// read back by grab are judged by colour alone.
void expect_rgb_near(uint32_t actual, uint32_t expected, int tolerance, const char* what) {
    for (int shift : {0, 8, 16})
        EXPECT_LE(std::abs(channel(actual, shift) - channel(expected, shift)), tolerance)
            << what << ": got " << std::hex << actual << ", expected " << expected;
}

struct ClipCase {
    const char* name;
    int x, y, w, h;     // arguments of clip_sprite
    int cx, cy, cw, ch; // resulting clip rectangle = displayed size
};

// The texture is 40×30. A size of -1 reaches the far edge from the origin, so from (10, 10) it
// gives 30×20. An origin past the edge is clamped to that edge with zero extent. A negative origin
// moves to 0 and keeps its size, so (-5, 10) still gives 10. Other negative sizes give 0. The
// reported sprite size always equals the clip.
TEST_F(SpriteTest, ClipClampsEveryValueToTheTexture) {
    const ClipCase cases[] = {
        {"full texture", 0, 0, -1, -1, 0, 0, 40, 30},
        {"inside", 5, 6, 10, 8, 5, 6, 10, 8},
        {"x beyond the width", 50, 0, 10, 10, 40, 0, 0, 10},
        {"y beyond the height", 0, 31, 10, 10, 0, 30, 10, 0},
        {"size past the edge", 10, 5, 100, 100, 10, 5, 30, 25},
        {"negative origin", -5, -7, 10, 10, 0, 0, 10, 10},
        {"-1 from an offset", 10, 10, -1, -1, 10, 10, 30, 20},
        {"negative size", 3, 3, -4, -9, 3, 3, 0, 0},
    };
    ASSERT_EQ(create_sprite(1, 40, 30), 1);
    for (const ClipCase& c : cases) {
        clip_sprite(1, c.x, c.y, c.w, c.h);
        const SDL_Rect clip = find_sprite(1)->clip;
        EXPECT_EQ(clip.x, c.cx) << c.name;
        EXPECT_EQ(clip.y, c.cy) << c.name;
        EXPECT_EQ(clip.w, c.cw) << c.name;
        EXPECT_EQ(clip.h, c.ch) << c.name;
        EXPECT_EQ(sprite_width(1), c.cw) << c.name;
        EXPECT_EQ(sprite_height(1), c.ch) << c.name;
    }
}

// zoom sets the displayed size. Zooming with -1 returns to the texture's 40×30, not the 5×5 clip,
// and the clip itself stays.
TEST_F(SpriteTest, ZoomMinusOneMeansTheTextureSizeNotTheClip) {
    ASSERT_EQ(create_sprite(1, 40, 30), 1);
    clip_sprite(1, 10, 10, 5, 5);
    zoom_sprite(1, 80, 12);
    EXPECT_EQ(sprite_width(1), 80);
    EXPECT_EQ(sprite_height(1), 12);
    zoom_sprite(1, -1, -1);
    EXPECT_EQ(sprite_width(1), 40);
    EXPECT_EQ(sprite_height(1), 30);
    EXPECT_EQ(find_sprite(1)->clip.w, 5);
}

TEST_F(SpriteTest, OpaqueDrawReplacesPixelsAndIgnoresAlpha) {
    fill_screen(colour(10, 20, 30));
    // Mode 8 leaves alpha 0; an opaque draw still shows the colour.
    ASSERT_EQ(create_sprite(1, 4, 4, sprite_mode_alpha), 1);
    ASSERT_EQ(begin_drawing(sprite_drawing_target(1)), 1);
    draw_box(0, 0, 4, 4, colour(200, 100, 50));
    end_drawing();
    draw_sprite(1, 2, 2);
    std::vector<uint32_t> px = grab(0, 0, 8, 8);
    ASSERT_EQ(px.size(), 64u);
    // grab is 8 wide, so the index is y*8 + x. Points (2,2) and (5,5) are the sprite's corners,
    // and (1,1) and (6,6) lie just outside it.
    expect_rgb_near(px[2 * 8 + 2], colour(200, 100, 50), 0, "inside");
    expect_rgb_near(px[5 * 8 + 5], colour(200, 100, 50), 0, "inside corner");
    expect_rgb_near(px[1 * 8 + 1], colour(10, 20, 30), 0, "outside");
    expect_rgb_near(px[6 * 8 + 6], colour(10, 20, 30), 0, "past the sprite");
}

struct BlendCase {
    const char* name;
    uint32_t sprite_alpha;
    int intensity;
};

// Mixes with a = alpha/255 · intensity/255 and rounds each channel. For alpha 128 and intensity
// 128, a ≈ 0.252, so red is 240·0.252 + 40·0.748 ≈ 90.4, giving 90. A tolerance of 1 allows for
// rounding.
TEST_F(SpriteTest, BlendedDrawMixesByAlphaTimesIntensity) {
    const uint32_t background = colour(40, 200, 120);
    const uint32_t source = colour(240, 10, 60);
    const BlendCase cases[] = {
        {"opaque, intensity 128", 255, 128},
        {"opaque, intensity 255", 255, 255},
        {"alpha 64, intensity 255", 64, 255},
        {"alpha 128, intensity 128", 128, 128},
        {"alpha 0", 0, 255},
        {"intensity 0", 255, 0},
    };
    for (const BlendCase& c : cases) {
        fill_screen(background);
        // The same source colour is used each time, with the case's alpha in the top byte.
        // sprite_from_pixels keeps that alpha.
        std::vector<uint32_t> pixels(16, (source & 0xFFFFFF) | (c.sprite_alpha << 24));
        ASSERT_EQ(sprite_from_pixels(1, 4, 4, pixels), 1) << c.name;
        draw_sprite_blended(1, 0, 0, c.intensity);
        uint32_t got = grab(1, 1, 1, 1).at(0);
        double a = c.sprite_alpha / 255.0 * c.intensity / 255.0;
        uint32_t expected = 0;
        for (int shift : {0, 8, 16}) {
            double mixed = channel(source, shift) * a + channel(background, shift) * (1 - a);
            expected |= static_cast<uint32_t>(mixed + 0.5) << shift;
        }
        expect_rgb_near(got, expected, 1, c.name);
    }
}

// Every texel has a different colour and must come back exactly under both samplings. Any offset
// that mixed neighbouring texels would show.
TEST_F(SpriteTest, EqualSizeDrawShowsEveryTexelWhateverTheSampling) {
    std::vector<uint32_t> pixels;
    for (int i = 0; i < 16; ++i) pixels.push_back(colour(i * 16, 255 - i * 16, i * 5));
    ASSERT_EQ(sprite_from_pixels(1, 4, 4, pixels), 1);
    for (int bilinear : {0, 1}) {
        fill_screen(0);
        set_sprite_filtering(bilinear);
        draw_sprite(1, 3, 2);
        std::vector<uint32_t> px = grab(3, 2, 4, 4);
        for (int i = 0; i < 16; ++i) expect_rgb_near(px[i], pixels[i], 0, "texel");
    }
}

TEST_F(SpriteTest, PointSamplingRepeatsTexelsAndBilinearMixesThem) {
    // A black and a white texel zoomed to 8 wide. Point sampling must give four black pixels, then
    // four white.
    ASSERT_EQ(sprite_from_pixels(1, 2, 1, {colour(0, 0, 0), colour(255, 255, 255)}), 1);
    zoom_sprite(1, 8, 1);
    fill_screen(colour(9, 9, 9));
    draw_sprite(1, 0, 0);
    std::vector<uint32_t> point = grab(0, 0, 8, 1);
    for (int x = 0; x < 8; ++x)
        expect_rgb_near(point[x], x < 4 ? colour(0, 0, 0) : colour(255, 255, 255), 0, "point");

    set_sprite_filtering(1);
    draw_sprite(1, 0, 0);
    std::vector<uint32_t> smooth = grab(0, 0, 8, 1);
    // Bilinear sampling must give red values that never fall from left to right. Pixel 3 must lie
    // above 0 and pixel 4 below 255, so the halves meet in a ramp instead of a hard edge.
    int previous = -1;
    for (int x = 0; x < 8; ++x) {
        EXPECT_GE(channel(smooth[x], 0), previous) << "bilinear ramps up at " << x;
        previous = channel(smooth[x], 0);
    }
    EXPECT_GT(channel(smooth[3], 0), 0);
    EXPECT_LT(channel(smooth[4], 0), 255);
}

// Filtering set before an opening, with a screen open or none, does not survive the opening.
TEST_F(SpriteTest, EveryOpeningStartsWithPointSampling) {
    struct Case {
        const char* name;
        bool close_first; // set the filtering while no screen is open
        bool full_screen;
    };
    const Case cases[] = {
        {"window surface opened over the open one", false, false},
        {"window surface opened after closing", true, false},
        {"full screen opened over the window surface", false, true},
        {"full screen opened after closing", true, true},
    };
    for (const Case& c : cases) {
        // Closing first means the filtering is set while no screen is open.
        if (c.close_first) close_screen();
        // Filtering is set before each opening. The zoomed draw afterwards must still show the
        // hard point-sampled edge.
        set_sprite_filtering(1);
        int opened = c.full_screen
                         ? open_full_screen(width, height, 32, "test", 0)
                         : open_window_screen(window_handle(0), 0, 0, width, height, 0, 0, 0, 0);
        ASSERT_NE(opened, 0) << c.name << ": " << SDL_GetError();
        // The sprite is made again after each opening, since closing the screen frees every
        // sprite.
        ASSERT_EQ(sprite_from_pixels(1, 2, 1, {colour(0, 0, 0), colour(255, 255, 255)}), 1);
        zoom_sprite(1, 8, 1);
        draw_sprite(1, 0, 0);
        std::vector<uint32_t> px = grab(0, 0, 8, 1);
        ASSERT_EQ(px.size(), 8u) << c.name;
        for (int x = 0; x < 8; ++x)
            expect_rgb_near(px[x], x < 4 ? colour(0, 0, 0) : colour(255, 255, 255), 0, c.name);
    }
}

// An opaque draw ignores alpha also where it zooms with bilinear filtering: transparent texels
// show their colour, on the compositor as on an SDL renderer.
TEST_F(SpriteTest, ZoomedOpaqueDrawIgnoresAlphaWhateverTheSampling) {
    // The alpha byte is cleared, so each case can OR in its own alpha.
    const uint32_t rgb = colour(200, 100, 50) & 0xFFFFFFu;
    struct Case {
        const char* name;
        std::vector<uint32_t> alphas; // of the 2 x 2 texels
    };
    const Case cases[] = {
        {"alpha 0 everywhere (mode 8, never keyed)", {0, 0, 0, 0}},
        {"one transparent texel", {255, 0, 255, 255}},
        {"mixed alphas", {0, 128, 255, 1}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> pixels;
        for (uint32_t a : c.alphas) pixels.push_back(rgb | a << 24);
        ASSERT_EQ(sprite_from_pixels(1, 2, 2, pixels), 1) << c.name;
        zoom_sprite(1, 12, 12);
        for (int bilinear : {0, 1}) {
            fill_screen(colour(9, 9, 9));
            set_sprite_filtering(bilinear);
            draw_sprite(1, 1, 1);
            std::vector<uint32_t> px = grab(1, 1, 12, 12);
            ASSERT_EQ(px.size(), 144u);
            // Every pixel of the 12×12 area must show rgb within 1, for every alpha pattern and
            // both samplings. Transparent texels must not darken the result or mix in the
            // background.
            for (uint32_t p : px) expect_rgb_near(p, rgb, 1, c.name);
        }
    }
}

// A blue sprite whose rightmost column is red. Drawn at -4, at -4 in y, at the width and at the
// height, it lies fully off screen and changes nothing. At x = -3 only its red last column lands,
// at x = 0.
TEST_F(SpriteTest, SpriteAtMinusWidthDrawsNothingAndOneMoreShowsTheLastColumn) {
    std::vector<uint32_t> pixels(16, colour(0, 0, 255));
    for (int y = 0; y < 4; ++y) pixels[y * 4 + 3] = colour(255, 0, 0);
    ASSERT_EQ(sprite_from_pixels(1, 4, 4, pixels), 1);

    fill_screen(colour(0, 255, 0));
    draw_sprite(1, -4, 0);
    draw_sprite(1, 0, -4);
    draw_sprite(1, width, 0);
    draw_sprite(1, 0, height);
    for (uint32_t p : grab(0, 0, width, height)) expect_rgb_near(p, colour(0, 255, 0), 0, "none");

    draw_sprite(1, -3, 0);
    std::vector<uint32_t> px = grab(0, 0, 2, 4);
    for (int y = 0; y < 4; ++y) {
        expect_rgb_near(px[y * 2], colour(255, 0, 0), 0, "last column");
        expect_rgb_near(px[y * 2 + 1], colour(0, 255, 0), 0, "beside it");
    }
}

TEST_F(SpriteTest, CreationKeysWithTheDefaultKeyUnlessModeEight) {
    // all collects the bits where alpha is below 255, and any collects the alpha bits that are
    // set. all == 0 means every pixel is opaque; any == 0 means every pixel has alpha 0.
    auto alphas = [](int slot) {
        uint32_t all = 0, any = 0;
        for (uint32_t p : sprite_pixels(slot)) {
            all |= ~p & 0xFF000000u;
            any |= p & 0xFF000000u;
        }
        return std::pair{all == 0, any == 0}; // {fully opaque, fully transparent}
    };
    ASSERT_EQ(create_sprite(1, 3, 3), 1);
    EXPECT_TRUE(alphas(1).second) << "black keyed with black is transparent";
    ASSERT_EQ(create_sprite(2, 3, 3, sprite_mode_alpha), 1);
    EXPECT_TRUE(alphas(2).second) << "mode 8 starts at alpha 0";
    set_sprite_colour_key(2, colour(255, 255, 255));
    EXPECT_TRUE(alphas(2).first) << "black keyed with white is opaque";
    // Slot -1 changes the default key, which applies to sprites created afterwards.
    set_sprite_colour_key(-1, colour(255, 255, 255));
    ASSERT_EQ(create_sprite(3, 3, 3), 1);
    EXPECT_TRUE(alphas(3).first) << "the new default key applies to later sprites";
    set_sprite_colour_key(3, 0);
    EXPECT_TRUE(alphas(3).second);
}

TEST_F(SpriteTest, LoadingKeysAPngWithAlphaAndKeepsJpegOpaque) {
    const std::vector<uint32_t> pixels = {colour(0, 0, 0, 200), colour(1, 0, 0, 10),
                                          colour(90, 90, 90, 0), colour(0, 0, 0, 255)};
    std::vector<uint8_t> png = png_bytes(2, 2, pixels);
    // A default load replaces the PNG's alpha with the key's result. Black pixels, whatever their
    // alpha, get 0, and the others get 255, including one whose alpha was 0.
    ASSERT_EQ(load_sprite(1, png.data(), png.size()), 1);
    const std::vector<uint32_t>& keyed = sprite_pixels(1);
    EXPECT_EQ(keyed[0] >> 24, 0u);
    EXPECT_EQ(keyed[1] >> 24, 255u);
    EXPECT_EQ(keyed[2] >> 24, 255u);
    EXPECT_EQ(keyed[3] >> 24, 0u);
    // Mode 8 keeps every word exactly as written.
    ASSERT_EQ(load_sprite(2, png.data(), png.size(), sprite_mode_alpha), 1);
    EXPECT_EQ(sprite_pixels(2), pixels);

    std::vector<uint32_t> dark(64, colour(0, 0, 0));
    std::vector<uint8_t> jpeg = jpeg_bytes(8, 8, dark);
    // The JPEG holds no alpha, so mode 8 makes it opaque, and a default load keys its black pixels
    // away.
    ASSERT_EQ(load_sprite(3, jpeg.data(), jpeg.size(), sprite_mode_alpha), 1);
    for (uint32_t p : sprite_pixels(3)) ASSERT_EQ(p >> 24, 255u);
    ASSERT_EQ(load_sprite(3, jpeg.data(), jpeg.size()), 1);
    for (uint32_t p : sprite_pixels(3)) ASSERT_EQ(p >> 24, 0u) << "black JPEG keyed away";
}

TEST_F(SpriteTest, BadBytesLeaveTheSlotEmpty) {
    ASSERT_EQ(create_sprite(1, 4, 4), 1);
    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
    // The failed load leaves slot 1 empty, although it held a 4×4 sprite before.
    EXPECT_EQ(load_sprite(1, junk, sizeof junk), 0);
    EXPECT_EQ(sprite_width(1), 0);
    std::vector<uint8_t> png = png_bytes(2, 2, std::vector<uint32_t>(4, colour(1, 2, 3)));
    EXPECT_EQ(load_sprite(1, png.data(), png.size() / 2), 0) << "a cut file is refused";
    EXPECT_EQ(load_sprite(1, nullptr, 10), 0);
    EXPECT_EQ(find_sprite(1), nullptr);
}

TEST_F(SpriteTest, NumbersEmptySlotsAndClosingTheScreen) {
    // An explicit number returns 1, even when that number is 0. -1 picks a free number, which must
    // be above 1, and returns it. A zero size, other negative numbers and a width of 100000 give
    // 0.
    EXPECT_EQ(create_sprite(0, 2, 2), 1) << "an explicit number gives 1, also for 0";
    int picked = create_sprite(-1, 2, 2);
    EXPECT_GT(picked, 1);
    EXPECT_EQ(sprite_width(picked), 2);
    EXPECT_NE(create_sprite(-1, 2, 2), picked);
    EXPECT_EQ(create_sprite(5, 0, 3), 0);
    EXPECT_EQ(create_sprite(-7, 2, 2), 0);
    EXPECT_EQ(create_sprite(5, 100000, 2), 0);

    // Operations on an empty number do nothing.
    EXPECT_EQ(sprite_width(42), 0);
    EXPECT_EQ(sprite_drawing_target(42), 0);
    EXPECT_EQ(save_sprite_png(42, "/nonexistent/x.png"), 0);
    clip_sprite(42, 0, 0, 1, 1);
    zoom_sprite(42, 1, 1);
    draw_sprite(42, 0, 0);
    draw_sprite_blended(-3, 0, 0, 255);

    // Closing the screen frees every sprite, and no sprite can be created until a screen is open
    // again.
    close_screen();
    EXPECT_EQ(sprite_width(0), 0) << "closing the screen frees every sprite";
    EXPECT_EQ(create_sprite(0, 2, 2), 0) << "no screen, no sprite";
}

// When memory runs out a creation returns 0 and leaves the number empty; what fits still works.
TEST_F(SpriteTest, CreatingReturnsZeroWhenMemoryRunsOut) {
    if (!memory_limit_possible) GTEST_SKIP() << "AddressSanitizer cannot run under a low limit";
    // Runs in a child process with a 48 MiB limit (48 << 20 bytes). An 8192×8192 sprite at four
    // bytes per pixel needs 256 MiB, so creating it must fail. The return code names the first
    // step that went wrong.
    int status = run_with_memory_limit(
        [] {
            for (int mode : {sprite_mode_keyed, sprite_mode_alpha}) {
                if (create_sprite(1, 2, 2) != 1) return 1;
                if (create_sprite(1, 8192, 8192, mode) != 0) return 2;
                // After the failed creation, slot 1, which held a 2×2 sprite, must be empty.
                if (sprite_width(1) != 0 || find_sprite(1) != nullptr) return 3;
            }
            if (create_sprite(-1, 8192, 8192) != 0) return 4;
            // A 16×16 sprite, its draw and a grab must still work under the limit.
            if (create_sprite(2, 16, 16, sprite_mode_alpha) != 1) return 5;
            draw_sprite(2, 0, 0);
            return grab_screen_to_sprite(3, 0, 0, 16, 16) == 1 ? 0 : 6;
        },
        48 << 20);
    EXPECT_EQ(status, 0) << "the first failed step (-1: the child died)";
}

TEST_F(SpriteTest, GrabFailsOutsideTheScreenAndKeepsTheSlot) {
    // Each rectangle below either reaches past the 64×48 screen or has zero size. Each grab must
    // fail and leave the 3×3 sprite as it was.
    ASSERT_EQ(create_sprite(4, 3, 3), 1);
    const struct {
        int x, y, w, h;
    } outside[] = {{-1, 0, 4, 4},         {0, -1, 4, 4}, {width - 3, 0, 4, 4},
                   {0, height - 3, 4, 4}, {0, 0, 0, 4},  {0, 0, width + 1, 1}};
    for (const auto& r : outside) {
        EXPECT_EQ(grab_screen_to_sprite(4, r.x, r.y, r.w, r.h), 0);
        EXPECT_EQ(sprite_width(4), 3);
    }
    fill_screen(colour(7, 8, 9));
    ASSERT_EQ(grab_screen_to_sprite(4, 0, 0, width, height), 1);
    EXPECT_EQ(sprite_width(4), width);
    EXPECT_EQ(sprite_pixels(4).front(), colour(7, 8, 9));
}

TEST_F(SpriteTest, SavedPngHoldsTheTexturePixelsWithAlpha) {
    TempFolder folder;
    const std::vector<uint32_t> pixels = {colour(1, 2, 3, 4), colour(250, 0, 9, 255),
                                          colour(0, 0, 0, 0), colour(77, 66, 55, 128),
                                          colour(5, 5, 5, 5), colour(6, 6, 6, 6)};
    ASSERT_EQ(sprite_from_pixels(1, 3, 2, pixels), 1);
    // The clip and the zoom do not affect the save. The file must hold the full 3×2 texture with
    // every alpha kept.
    clip_sprite(1, 1, 1, 1, 1);
    zoom_sprite(1, 30, 30);
    std::string path = (folder.path() / "sprite.png").string();
    ASSERT_EQ(save_sprite_png(1, path), 1);
    std::vector<uint8_t> bytes = file_bytes(path);
    Picture picture;
    ASSERT_TRUE(decode_picture(bytes.data(), bytes.size(), picture));
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.pixels, pixels);
    // A path inside a folder that does not exist gives 0.
    EXPECT_EQ(save_sprite_png(1, (folder.path() / "missing" / "x.png").string()), 0);
}

TEST_F(SpriteTest, DrawingIntoASpriteClipsAndKeepsAlpha) {
    // Holds transparent black; every pixel is 0.
    ASSERT_EQ(create_sprite(1, 4, 3), 1); // transparent black
    ASSERT_EQ(create_image(7, 3, 2, 32, colour(50, 60, 70)), 1);
    // The image's alpha is not used; its colours land where it overlaps the sprite.
    ASSERT_EQ(begin_drawing(sprite_drawing_target(1)), 1);
    draw_box(-2, -2, 4, 3, colour(9, 8, 7)); // clipped to (0,0)-(1,0)
    draw_box(3, 2, 10, 10, colour(1, 1, 1)); // clipped to (3,2)
    draw_box(5, 0, 2, 2, colour(3, 3, 3));   // entirely outside
    draw_image(image_handle(7), 2, 2);       // covers (2,2)-(3,2)
    draw_image(image_handle(12345), 0, 0);   // no such image
    end_drawing();
    const std::vector<uint32_t>& px = sprite_pixels(1);
    // The box writes its colour but keeps the sprite's alpha of 0. A box at (-2, -2) of size 4×3
    // covers only (0,0) and (1,0).
    EXPECT_EQ(px[0], colour(9, 8, 7, 0));
    EXPECT_EQ(px[1], colour(9, 8, 7, 0));
    EXPECT_EQ(px[2], 0u);
    EXPECT_EQ(px[4], 0u);
    // The 3-wide image at (2, 2) is clipped to (2,2) and (3,2), and the alpha there stays 0.
    EXPECT_EQ(px[2 * 4 + 2], colour(50, 60, 70, 0)) << "alpha unchanged under the image";
    EXPECT_EQ(px[2 * 4 + 3], colour(50, 60, 70, 0));
    EXPECT_EQ(px[2 * 4 + 1], 0u);

    // A target goes stale when its sprite is replaced.
    intptr_t target = sprite_drawing_target(1);
    ASSERT_EQ(create_sprite(1, 4, 3), 1);
    EXPECT_EQ(begin_drawing(target), 0);
    draw_box(0, 0, 4, 3, colour(255, 255, 255));
    end_drawing();
    // The new sprite is still transparent black.
    EXPECT_EQ(sprite_pixels(1)[0], 0u);
}

// Whatever holds no pixels (a slot never made, one freed, a sprite that lost them) answers every
// reader with nothing: an empty copy of zero size, no draw, no save, no drawing target.
TEST_F(SpriteTest, ASpriteWithoutPixelsGivesAnEmptyAnswer) {
    const struct {
        const char* name;
        void (*make)();
    } cases[] = {
        {"never made", [] {}},
        {"freed",
         [] {
             create_sprite(1, 8, 8);
             free_sprite(1);
         }},
        {"holding none",
         [] {
             create_sprite(1, 8, 8);
             // The sprite claims 8×8 but holds no pixels.
             find_sprite(1)->pixels.assign({}, 8, 8);
         }},
        {"holding fewer than its size",
         [] {
             create_sprite(1, 8, 8);
             // The sprite claims 64 pixels but holds 10.
             find_sprite(1)->pixels.assign(std::vector<uint32_t>(10, 0xFFFFFFFFu), 8, 8);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Freeing first makes every case start from an empty slot.
        free_sprite(1);
        fill_screen(colour(10, 20, 30));
        flip_buffers();
        c.make();
        // The values start at -1, so the checks show that sprite_pixels writes 0 into them.
        int width = -1, height = -1;
        EXPECT_TRUE(sprite_pixels(1, &width, &height).empty());
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        // A draw recorded for it is composed without reading a pixel.
        fill_screen(colour(10, 20, 30));
        draw_sprite(1, 0, 0);
        draw_sprite_blended(1, 0, 0, 128);
        // The draws of a sprite without pixels must leave the fill showing.
        for (uint32_t p : grab(0, 0, 8, 8)) expect_rgb_near(p, colour(10, 20, 30), 0, c.name);
        flip_buffers();
        TempFolder folder;
        EXPECT_EQ(save_sprite_png(1, (folder.path() / "none.png").string()), 0);
        EXPECT_EQ(start_png_save(1, (folder.path() / "none.png").string()), 0);
        EXPECT_EQ(keep_sprite_at(1, 4, 4), 0);
        // begin_drawing may accept or refuse the target. Either way the sprite must still hold no
        // pixels afterwards.
        if (begin_drawing(sprite_drawing_target(1))) {
            draw_box(0, 0, 8, 8, colour(1, 2, 3));
            end_drawing();
        }
        EXPECT_TRUE(sprite_pixels(1).empty());
    }
}

} // namespace
