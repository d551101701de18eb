// Fitting the full-screen pictures: the size and placement of the fitted picture for the
// worked proportions, the cut taken from the middle, and pictures too small to fit.
#include <gtest/gtest.h>

#include <vector>

#include "game/content/assets.h"
#include "game/content/sprite_slots.h"
#include "platform/image/image.h"
#include "platform/image/picture.h"
#include "temp_folder.h"

namespace {

TEST(FitToScreen, SizesAndPlacesThePicture) {
    struct Case {
        int pw, ph, sw, sh;
        int fitted_w, fitted_h, x, y;
    };
    const Case cases[] = {
        // Same integer proportion 1: stretched to the screen and taken whole.
        {1920, 1080, 1280, 720, 1280, 720, 0, 0},
        // Exactly the screen's size: taken as it is.
        {1920, 1080, 1920, 1080, 1920, 1080, 0, 0},
        // Proportions 1 and 2: hw = 1340 > 1080, resized to 2052 x 1080, bands of 254 at the sides.
        {1920, 1080, 2560, 1080, 2052, 1080, 254, 0},
        // Portrait screen: hw = 530 <= 1080, resized to 1024 x 530, bands of 375 above and below.
        {1920, 1080, 1024, 1280, 1024, 530, 0, 375},
        // The smallest picture that fits, on a portrait screen: hw = 720 > 100, resized to
        // 1280 x 1280 and cut from x = 280 to the screen's size.
        {100, 100, 720, 1280, 720, 1280, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pw) + "x" + std::to_string(c.ph) + " on " +
                     std::to_string(c.sw) + "x" + std::to_string(c.sh));
        ASSERT_TRUE(create_image(decoded_image, c.pw, c.ph, 32, 0xFF336699));
        FitPlacement placement{-1, -1};
        ASSERT_TRUE(fit_to_screen(c.sw, c.sh, placement));
        EXPECT_EQ(image_width(fitted_image), c.fitted_w);
        EXPECT_EQ(image_height(fitted_image), c.fitted_h);
        EXPECT_EQ(placement.x, c.x);
        EXPECT_EQ(placement.y, c.y);
        free_image(decoded_image);
        free_image(fitted_image);
    }
}

TEST(FitToScreen, CutsTheMiddleOutOfAWideResizedPicture) {
    // 1000 x 100, left half red and right half blue, on 1280 x 720: hw = 128 > 100, so it is
    // resized to 7200 x 720 and cut from x = 2960, where the halves meet at 3600 (screen x 640).
    std::vector<uint32_t> pixels(1000 * 100);
    for (int y = 0; y < 100; y++)
        for (int x = 0; x < 1000; x++) pixels[y * 1000 + x] = x < 500 ? 0xFF0000FF : 0xFFFF0000;
    TempFolder temp;
    ASSERT_TRUE(write_png_file(temp.path + "wide.png", 1000, 100, pixels.data()));
    std::string png = read_file(temp.path + "wide.png");
    ASSERT_TRUE(load_image(decoded_image, png.data(), png.size()));

    FitPlacement placement{-1, -1};
    ASSERT_TRUE(fit_to_screen(1280, 720, placement));
    EXPECT_EQ(placement.x, 0);
    EXPECT_EQ(placement.y, 0);
    const Picture* fitted = image_from_handle(image_handle(fitted_image));
    ASSERT_NE(fitted, nullptr);
    ASSERT_EQ(fitted->width, 1280);
    ASSERT_EQ(fitted->height, 720);
    EXPECT_EQ(fitted->pixels[360 * 1280 + 600] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(fitted->pixels[360 * 1280 + 680] & 0xFFFFFF, 0xFF0000u);
    free_image(decoded_image);
    free_image(fitted_image);
}

TEST(FitToScreen, RefusesPicturesTooSmallToFit) {
    const std::pair<int, int> sizes[] = {{99, 1080}, {1920, 99}, {1, 1}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_TRUE(create_image(decoded_image, w, h, 32, 0xFF000000));
        FitPlacement placement{};
        EXPECT_EQ(fit_to_screen(1280, 720, placement), 0);
        EXPECT_EQ(image_width(fitted_image), 0);
        free_image(decoded_image);
    }
    FitPlacement placement{};
    EXPECT_EQ(fit_to_screen(1280, 720, placement), 0) << "no picture in image 0";
}

} // namespace
