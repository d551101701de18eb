// BriefLZ decoding of one chunk, bounds-checked on both sides.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes one chunk from src into exactly out_size bytes at dst; the number of source bytes the
// chunk took, or -1 when the stream runs out, a match reaches before the start of the output or
// past its end, or a gamma number overflows. Never reads or writes outside the two buffers.
int64_t brieflz_decode(const uint8_t* src, size_t src_size, uint8_t* dst, size_t out_size);
