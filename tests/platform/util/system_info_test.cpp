// System facts: plausible figures from the running machine.
#include "platform/util/system_info.h"

#include <gtest/gtest.h>

// The name may be empty but never exceeds 48 characters or starts with blank space; both counts
// must lie in 1..32 with kind 1 never above kind 0, and the version must be exactly 200.
TEST(SystemInfo, Facts) {
    std::string name = cpu_name();
    EXPECT_LE(name.size(), 48u);
    if (!name.empty()) {
        EXPECT_NE(name.front(), ' ');
        EXPECT_NE(name.front(), '\t');
    }
    for (int kind : {0, 1}) {
        EXPECT_GE(cpu_count(kind), 1);
        EXPECT_LE(cpu_count(kind), 32);
    }
    EXPECT_LE(cpu_count(1), cpu_count(0));
    EXPECT_EQ(os_version(), 200);
}

TEST(SystemInfo, Memory) {
    int64_t total = memory_status(memory_total_physical);
    // Total physical memory must exceed 2^24 bytes, which is 16 MiB.
    EXPECT_GT(total, int64_t(1) << 24);
    EXPECT_GT(memory_status(memory_available_physical), 0);
    EXPECT_LE(memory_status(memory_available_physical), total);
    int64_t space = memory_status(memory_total_virtual);
    EXPECT_GT(space, 0);
    EXPECT_GT(memory_status(memory_available_virtual), 0);
    EXPECT_LT(memory_status(memory_available_virtual), space);
    EXPECT_LE(memory_status(memory_available_paging), memory_status(memory_total_paging));
    int64_t page = memory_status(memory_page_size);
    EXPECT_GE(page, 4096);
    // page & (page-1) is zero only for powers of two, for example 4096 & 4095 = 0.
    EXPECT_EQ(page & (page - 1), 0);
    // Selectors outside the defined set, such as 7 or -1, return 0.
    EXPECT_EQ(memory_status(7), 0);
    EXPECT_EQ(memory_status(-1), 0);
}
