// Images: pictures prepared in main memory (created, decoded, cut out, resized) before they
// become sprites through draw_image. Numbered objects: the caller picks the number or passes -1
// for a new one; operations on an empty number do nothing and return 0. A failed creation leaves
// the number empty (an earlier image under it is gone).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/image/picture.h"

// Non-zero (the new id for -1) on success, 0 on failure. Depth 24 or 32. Depth 32 with background
// -1 is transparent black; any other colour word (opaque white 0xFFFFFFFF stays distinct) is
// opaque.
int create_image(int image, int width, int height, int depth, int64_t background);
// Non-zero (the new id for -1), 0 when the bytes hold no PNG, JPEG or BMP picture. Takes the
// byte count so that a truncated or hostile picture is never read past its end.
int load_image(int image, const void* bytes, size_t size);
// Puts a picture decoded by decode_picture under the number (-1 for a new one) without copying
// its pixels; non-zero (the new id for -1), 0 for an empty or inconsistent picture.
int adopt_image(int image, Picture&& picture);
// Width in pixels, 0 for an empty number.
int image_width(int image);
// Height in pixels, 0 for an empty number.
int image_height(int image);
// Non-zero (the new id for -1), 0 when the source is empty or the rectangle is not inside it.
int grab_image(int source, int target, int x, int y, int width, int height);
// Non-zero on success, 0 for an empty number or a bad size or mode. Mode 0 smooth, 1 nearest
// pixel; -65535 for width or height keeps that size.
int resize_image(int image, int width, int height, int mode);
// Handle for draw_image, 0 for an empty number.
intptr_t image_handle(int image);
// Frees the image; does nothing for an empty number.
void free_image(int image);
// Target for begin_vector_drawing, 0 for an empty number or a unit other than 1 (pixels).
intptr_t image_vector_target(int image, int unit);
// Frees every image (program end).
void release_images();
