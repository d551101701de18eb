// Treats arbitrary bytes as a compressed-container pack file: walks its directory and unpacks
// every member into memory (into a buffer of the member's stated size, capped) and into a file.
#include "platform/pack/pack.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string scratch(const char* what) {
    return "/tmp/fuzz-pack-" + std::to_string(getpid()) + "-" + what;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string pack_path = scratch("in.pack");
    static const std::string out_path = scratch("out.bin");
    std::FILE* f = std::fopen(pack_path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    int pack = open_pack(-1, pack_path, pack_compressed);
    if (pack && examine_pack(pack)) {
        std::vector<std::string> names;
        while (next_pack_entry(pack) && names.size() < 64) names.push_back(pack_entry_name(pack));
        for (const std::string& name : names) {
            for (int64_t buffer_size : {int64_t(0), int64_t(16), int64_t(1) << 16}) {
                std::vector<uint8_t> buffer(static_cast<size_t>(buffer_size));
                int64_t n = unpack_to_memory(pack, buffer.data(), buffer_size, name);
                if (n > buffer_size) __builtin_trap();
            }
            unpack_to_file(pack, out_path, name);
        }
        close_pack(pack);
    }
    std::remove(out_path.c_str());
    return 0;
}
