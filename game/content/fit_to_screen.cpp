// Fitting a full-screen picture to the screen size by whole-percent steps in integer arithmetic:
// an exact match is taken as it is, a picture of the same integer proportion is stretched, any
// other is scaled by its hundreds of pixels and its middle cut out, leaving black bands where
// the scaled picture does not reach the screen's edges.
#include "game/content/assets.h"

#include "game/content/sprite_slots.h"
#include "platform/image/image.h"

namespace {

// A fitted picture larger than this is refused: a picture of extreme proportions would otherwise
// ask for gigabytes while being stretched.
constexpr int64_t maximum_fitted_pixels = 64 * 1024 * 1024;

} // namespace

int fit_to_screen(int sw, int sh, FitPlacement& placement) {
    placement = {0, 0};
    free_image(fitted_image);
    int pw = image_width(decoded_image), ph = image_height(decoded_image);
    if (pw < full_screen_minimum_side || ph < full_screen_minimum_side || sw <= 0 || sh <= 0)
        return 0;

    // The picture exactly the screen's size is taken as it is.
    if (pw == sw && ph == sh) return grab_image(decoded_image, fitted_image, 0, 0, pw, ph) != 0;

    // Same integer proportion: a plain stretch to the screen size.
    if (pw / ph == sw / sh) {
        if (!resize_image(decoded_image, sw, sh, 0)) return 0;
        return grab_image(decoded_image, fitted_image, 0, 0, sw, sh) != 0;
    }

    // Otherwise scale by whole hundreds of pixels and cut the middle out, in integer steps
    // whose order is part of the result.
    int64_t hw = int64_t(ph / 100) * (sw / (pw / 100));
    int64_t width, height, x, y;
    if (hw > ph) {
        width = int64_t(pw / 100) * (sh / (ph / 100));
        height = sh;
        x = (width - sw) / 2;
        y = 0;
    } else {
        width = sw;
        height = hw;
        x = 0;
        y = (hw - sh) / 2;
    }
    if (width <= 0 || height <= 0 || width * height > maximum_fitted_pixels) return 0;
    if (!resize_image(decoded_image, int(width), int(height), 0)) return 0;

    // A cut that reaches outside the resized picture leaves black there: the whole picture is
    // then placed at the band's offset inside the black screen-sized sprite.
    if (x >= 0 && y >= 0)
        return grab_image(decoded_image, fitted_image, int(x), int(y), sw, sh) != 0;
    placement = {int(-x), int(-y)};
    return grab_image(decoded_image, fitted_image, 0, 0, int(width), int(height)) != 0;
}
