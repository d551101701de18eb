// System facts on Linux: the processor's brand string from CPUID (or /proc/cpuinfo elsewhere),
// processor counts from sysconf and the affinity mask, memory figures from /proc/meminfo and
// the address-space limit. Physical memory is RAM, the paging file is swap, and the virtual
// address space is the user half of the address space (or RLIMIT_AS when it is lower).
#include "platform/util/system_info.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <cstring>
#endif

namespace {

constexpr int max_counted = 32;
constexpr size_t brand_length = 48;
constexpr int linux_code = 200;

std::string without_leading_blanks(const std::string& text) {
    size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

#if defined(__x86_64__) || defined(__i386__)
std::string cpuid_brand() {
    unsigned int words[12] = {};
    if (unsigned(__get_cpuid_max(0x80000000u, nullptr)) < 0x80000004u) return "";
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        unsigned int* out = words + leaf * 4;
        __get_cpuid(0x80000002u + leaf, &out[0], &out[1], &out[2], &out[3]);
    }
    char brand[brand_length + 1] = {};
    std::memcpy(brand, words, brand_length);
    return brand;
}
#else
std::string cpuid_brand() {
    return "";
}
#endif

// The value of the first "label : value" line of /proc/cpuinfo whose label is one of labels.
std::string cpuinfo_value(std::initializer_list<const char*> labels) {
    std::ifstream info("/proc/cpuinfo");
    std::string line;
    while (std::getline(info, line)) {
        size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string label = line.substr(0, colon);
        label.erase(label.find_last_not_of(" \t") + 1);
        for (const char* wanted : labels)
            if (label == wanted) return without_leading_blanks(line.substr(colon + 1));
    }
    return "";
}

// The figure of a /proc/meminfo line in bytes; -1 when the line is missing.
int64_t meminfo_bytes(const std::string& label) {
    std::ifstream info("/proc/meminfo");
    std::string name;
    int64_t kilobytes = 0;
    std::string unit;
    while (info >> name >> kilobytes) {
        std::getline(info, unit);
        if (name == label + ":") return kilobytes * 1024;
    }
    return -1;
}

// The size of this process's mapped address space in bytes (VmSize); 0 when unknown.
int64_t used_address_space() {
    std::ifstream status("/proc/self/status");
    std::string name;
    while (status >> name) {
        if (name == "VmSize:") {
            int64_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

int64_t user_address_space() {
#if defined(__x86_64__)
    int64_t space = int64_t(1) << 47;
#elif defined(__aarch64__)
    int64_t space = int64_t(1) << 48;
#else
    int64_t space = int64_t(sizeof(void*) >= 8 ? (int64_t(1) << 47) : (int64_t(1) << 32));
#endif
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < rlim_t(space))
        space = int64_t(limit.rlim_cur);
    return space;
}

} // namespace

std::string cpu_name() {
    std::string name = without_leading_blanks(cpuid_brand());
    if (name.empty()) name = cpuinfo_value({"model name", "Hardware", "Processor", "cpu model"});
    if (name.size() > brand_length) name.resize(brand_length);
    return name;
}

int cpu_count(int kind) {
    long count = 0;
    if (kind == 1) {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) == 0) count = CPU_COUNT(&set);
    } else {
        count = sysconf(_SC_NPROCESSORS_ONLN);
    }
    if (count < 1) return 1;
    return int(std::min<long>(count, max_counted));
}

int64_t memory_status(int kind) {
    int64_t value = -1;
    switch (kind) {
    case memory_total_physical:
        value = meminfo_bytes("MemTotal");
        break;
    case memory_available_physical:
        value = meminfo_bytes("MemAvailable");
        if (value < 0) value = meminfo_bytes("MemFree");
        break;
    case memory_total_virtual:
        value = user_address_space();
        break;
    case memory_available_virtual:
        value = std::max<int64_t>(0, user_address_space() - used_address_space());
        break;
    case memory_total_paging:
        value = meminfo_bytes("SwapTotal");
        break;
    case memory_available_paging:
        value = meminfo_bytes("SwapFree");
        break;
    case memory_page_size:
        value = sysconf(_SC_PAGESIZE);
        break;
    default:
        break;
    }
    return value < 0 ? 0 : value;
}

int os_version() {
    return linux_code;
}
