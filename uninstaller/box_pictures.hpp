// The three 64 x 64 message-box pictures as PNG bytes, compiled into the program from a source
// file that the picture generator writes during the build.
#pragma once

#include <cstddef>

// the error picture (red disc, white cross)
extern const unsigned char error_picture_png[];
// its size in bytes
extern const size_t error_picture_png_size;
// the question picture (blue disc, question mark)
extern const unsigned char question_picture_png[];
// its size in bytes
extern const size_t question_picture_png_size;
// the warning picture (amber triangle, exclamation mark)
extern const unsigned char warning_picture_png[];
// its size in bytes
extern const size_t warning_picture_png_size;
