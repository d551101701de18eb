// Decodes arbitrary bytes as one BriefLZ chunk into a heap buffer of exactly the wanted size, so
// the address sanitizer sees any byte written or read outside it.
#include "platform/pack/brieflz.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t out_size = size_t(data[0]) | size_t(data[1]) << 8;
    std::vector<uint8_t> stream(data + 2, data + size);
    uint8_t* out = static_cast<uint8_t*>(std::malloc(out_size ? out_size : 1));
    int64_t used = brieflz_decode(stream.data(), stream.size(), out, out_size);
    if (used > int64_t(stream.size())) std::abort();
    std::free(out);
    return 0;
}
