// Reader of Windows cursor (.cur) and icon (.ico) files: picks the best picture of the file and
// decodes it with its hot spot. Every length and offset is checked against the bytes given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Largest pointer side accepted; Windows' own limit is 256.
inline constexpr int max_pointer_side = 256;

// A decoded pointer picture: colour words (red bits 0-7 ... alpha 24-31), top row first.
struct PointerPicture {
    int width = 0, height = 0;
    int hot_x = 0, hot_y = 0;
    std::vector<uint32_t> pixels;
};

// Decodes the file's largest, deepest picture; false (out empty) when the bytes hold none.
bool parse_pointer_file(const uint8_t* data, size_t size, PointerPicture& out);
