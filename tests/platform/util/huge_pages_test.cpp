// The program's replacement of the global allocation functions: blocks of every size come back
// usable and are freed, and a large block lands on huge pages where the kernel offers them.
#include "platform/util/huge_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

TEST(HugePages, BlocksOfEverySizeAreUsable) {
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4095},
                             std::size_t{(4u << 20) + 3}, std::size_t{(9u << 20) + 1}}) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[size + 1]);
        std::memset(block.get(), 0xA5, size + 1);
        EXPECT_EQ(block[size], 0xA5) << size;
    }
    auto* one = new std::string(1000, 'x');
    EXPECT_EQ(one->size(), 1000u);
    delete one;
}

// The huge pages inside the mapping that holds the address, from /proc/self/smaps, in kB.
long huge_kb_at(const void* address) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    const auto at = reinterpret_cast<uintptr_t>(address);
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind("AnonHugePages:", 0) == 0) return std::stol(line.substr(14));
    }
    return 0;
}

TEST(HugePages, ALargeBlockLandsOnHugePagesWhereOffered) {
    if (!huge_page_allocations())
        GTEST_SKIP() << "the sanitizer keeps its own allocation functions";
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    if (modes.empty() || modes.find("[never]") != std::string::npos)
        GTEST_SKIP() << "the kernel offers no transparent huge pages";
    constexpr std::size_t size = 16u << 20;
    std::unique_ptr<uint8_t[]> block(new uint8_t[size]);
    std::memset(block.get(), 1, size);
    EXPECT_GE(huge_kb_at(block.get() + size / 2), 2048);
}

} // namespace
