// The resampling behind resize_image, on whole pictures.
#pragma once

#include "platform/image/picture.h"

// Mitchell-Netravali cubic (B = C = 1/3) at a distance x, the smooth resize's filter.
double mitchell_filter(double x);
// The picture resized to width x height (both at least 1): mode 0 smooth (cubic for depth 32,
// area averaging for depth 24), any other mode nearest pixel.
Picture resize_picture(const Picture& source, int width, int height, int mode);
