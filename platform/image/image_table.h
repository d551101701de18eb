// The numbered image table, shared by the image service and vector drawing.
#pragma once

#include "platform/image/picture.h"

// The image under a number, nullptr for an empty number.
Picture* find_image(int image);
// The live image behind a handle or vector target, nullptr when it names none.
Picture* image_at_handle(intptr_t handle);
