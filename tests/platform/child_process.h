// Running a piece of a test in a forked child: bounded in time, so a call that blocks fails the
// test instead of hanging it, and optionally under a lowered address-space limit, so that
// allocations fail as they do when memory runs out.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUILLORA_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORA_TEST_ASAN 1
#endif
#endif

// AddressSanitizer reserves terabytes of shadow memory, so it cannot run under a low limit.
#ifdef QUILLORA_TEST_ASAN
inline constexpr bool memory_limit_possible = false;
#else
inline constexpr bool memory_limit_possible = true;
#endif

// The exit status of body run in a child killed after `seconds`; -1 when the child was killed
// (the time ran out) or crashed.
inline int run_in_child(const std::function<int()>& body, unsigned seconds = 10) {
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Bytes of address space the process holds now; 0 when it cannot be read.
inline size_t address_space_in_use() {
    unsigned long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
    std::fclose(statm);
    return static_cast<size_t>(pages) * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// Limits this process's address space to what it holds plus headroom bytes; false on failure.
// For a child process only.
inline bool limit_address_space(size_t headroom) {
    size_t in_use = address_space_in_use();
    if (in_use == 0) return false;
    rlimit limit{in_use + headroom, in_use + headroom};
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

// As run_in_child, with the child's address space limited to what it holds plus headroom bytes.
inline int run_with_memory_limit(const std::function<int()>& body, size_t headroom,
                                 unsigned seconds = 30) {
    return run_in_child([&] { return limit_address_space(headroom) ? body() : 100; }, seconds);
}
