// The program's large allocations ask the kernel for transparent huge pages. Start-up fills
// some 80 MB of fresh memory (decoded pictures, sprites, music), and on the virtual machines
// the game runs on a page fault costs about 13 microseconds; with 2 MB pages there are a
// quarter as many. Linked into the game program only, as its replacement of the global
// allocation functions; the sanitizer builds keep their own.
#include "platform/util/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLORA_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QUILLORA_SANITIZED 1
#endif

#if !defined(QUILLORA_SANITIZED)

namespace {

constexpr uintptr_t huge_page = uintptr_t{2} << 20;

// Memory from malloc, with the whole huge pages inside a block of two or more of them marked
// for the kernel before anything touches them. A refused mark changes nothing.
void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    if (size >= 2 * huge_page) {
        uintptr_t start = (reinterpret_cast<uintptr_t>(p) + huge_page - 1) & ~(huge_page - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(huge_page - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return p;
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

#endif

bool huge_page_allocations() {
#if defined(QUILLORA_SANITIZED)
    return false;
#else
    return true;
#endif
}
