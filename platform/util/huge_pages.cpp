// The program's large allocations ask the kernel for transparent huge pages. Start-up fills
// some 80 MB of fresh memory (decoded pictures, sprites, music), and on the virtual machines
// the game runs on a page fault costs about 13 microseconds; with 2 MB pages there are a
// quarter as many. Linked into the game program only, as its replacement of the global
// allocation functions; the sanitizer builds keep their own.
#include "platform/util/huge_pages.h"

#include <malloc.h>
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

// Marks (or unmarks) the whole huge pages inside a block of two or more of them; a refused
// mark changes nothing.
void mark_huge_pages(void* p, std::size_t size, int advice) {
    if (size < 2 * huge_page) return;
    uintptr_t start = (reinterpret_cast<uintptr_t>(p) + huge_page - 1) & ~(huge_page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + size) & ~(huge_page - 1);
    if (end > start) madvise(reinterpret_cast<void*>(start), end - start, advice);
}

// Memory from malloc, with its huge pages marked for the kernel before anything touches them.
void* allocate(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) throw std::bad_alloc();
    mark_huge_pages(p, size, MADV_HUGEPAGE);
    return p;
}

// Unmarks a large block before freeing it: the mark outlives the block, and small blocks later
// made in its place would each fault in a whole 2 MB page, which stays resident for a few bytes.
void release(void* p) {
    if (p) mark_huge_pages(p, malloc_usable_size(p), MADV_NOHUGEPAGE);
    std::free(p);
}

} // namespace

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void operator delete(void* p) noexcept {
    release(p);
}

void operator delete[](void* p) noexcept {
    release(p);
}

void operator delete(void* p, std::size_t) noexcept {
    release(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

#endif

bool huge_page_allocations() {
#if defined(QUILLORA_SANITIZED)
    return false;
#else
    return true;
#endif
}
