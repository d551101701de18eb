// Compresses arbitrary bytes with the project's compressor and checks that the decoder gives
// them back exactly, consuming exactly the compressed bytes.
#include "platform/pack/brieflz.h"
#include "tools/pack/brieflz_compress.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> packed;
    brieflz_compress(data, size, packed);
    std::vector<uint8_t> back(size);
    int64_t used = brieflz_decode(packed.data(), packed.size(), back.data(), size);
    if (used != int64_t(size == 0 ? 0 : packed.size())) std::abort();
    if (size && std::memcmp(back.data(), data, size) != 0) std::abort();
    return 0;
}
