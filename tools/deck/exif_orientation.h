// The orientation tag of a JPEG's EXIF block, and turning a decoded picture upright by it, so a
// photo taken with the camera on its side lies on the card the way it was taken.
#pragma once

#include "platform/image/picture.h"

#include <cstddef>
#include <cstdint>

// The EXIF orientation (1 to 8) of the JPEG bytes; 1 (upright) when there is no EXIF block, no
// orientation tag, or the block is malformed. Never reads past size.
int jpeg_orientation(const uint8_t* bytes, size_t size);
// The picture turned and mirrored as orientation asks, so it shows upright; orientations other
// than 2 to 8 return it unchanged. Orientations 5 to 8 swap width and height.
Picture apply_orientation(const Picture& picture, int orientation);
