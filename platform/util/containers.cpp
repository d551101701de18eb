// The non-template parts of the containers: the map key hash, the byte-wise array shuffle and
// memory blocks that remember their size.
#include "platform/util/containers.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// Room in front of each memory block for its size, keeping the block maximally aligned.
constexpr size_t block_header = alignof(std::max_align_t) > sizeof(int64_t)
                                    ? alignof(std::max_align_t)
                                    : sizeof(int64_t);

} // namespace

uint32_t map_key_hash(const std::string& key) {
    uint32_t hash = 0;
    for (char16_t unit : utf16_units(key)) hash = hash * 65599u + unit;
    return hash;
}

int map_slot(const std::string& key, int slots) {
    if (slots < 1) return 0;
    return int(map_key_hash(key) % uint32_t(slots));
}

void shuffle_array(void* elements, int count, int element_size) {
    if (elements == nullptr || element_size < 1) return;
    auto* bytes = static_cast<unsigned char*>(elements);
    const size_t size = size_t(element_size);
    for (int i = 1; i < count; ++i) {
        int j = int(random_upto(i));
        if (j == i) continue;
        unsigned char* a = bytes + size_t(i) * size;
        unsigned char* b = bytes + size_t(j) * size;
        for (size_t k = 0; k < size; ++k) {
            unsigned char keep = a[k];
            a[k] = b[k];
            b[k] = keep;
        }
    }
}

void* allocate_memory(int64_t size) {
    if (size <= 0 || uint64_t(size) > SIZE_MAX - block_header) return nullptr;
    auto* raw = static_cast<unsigned char*>(std::calloc(1, block_header + size_t(size)));
    if (raw == nullptr) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    return raw + block_header;
}

int64_t memory_size(const void* block) {
    if (block == nullptr) return 0;
    int64_t size = 0;
    std::memcpy(&size, static_cast<const unsigned char*>(block) - block_header, sizeof size);
    return size;
}

void free_memory(void* block) {
    if (block == nullptr) return;
    std::free(static_cast<unsigned char*>(block) - block_header);
}
