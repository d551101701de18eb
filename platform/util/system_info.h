// System facts for the diagnostic log: processor, memory and operating-system code.
#pragma once

#include <cstdint>
#include <string>

// Memory kinds of memory_status.
constexpr int memory_total_physical = 0;
constexpr int memory_available_physical = 1;
constexpr int memory_total_virtual = 2;
constexpr int memory_available_virtual = 3;
constexpr int memory_total_paging = 4;
constexpr int memory_available_paging = 5;
constexpr int memory_page_size = 6;

// The processor's brand string (at most 48 characters) without leading blanks and tabs;
// "" when the system cannot tell.
std::string cpu_name();
// 0: processors of the system, 1: processors this process may run on; at most 32, 1 when unknown.
int cpu_count(int kind);
// Bytes of the memory kind (0..6, see above); 0 for another kind or when the system cannot tell.
// Virtual address space = the user address space (or RLIMIT_AS when lower), paging file = swap.
int64_t memory_status(int kind);
// The operating-system code: 200 on Linux (any system outside the Windows table).
int os_version();
