// BriefLZ compression of one chunk, the exact inverse of the layer's chunk decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the compressed form of the size bytes at src to out (nothing for size 0).
void brieflz_compress(const uint8_t* src, size_t size, std::vector<uint8_t>& out);
