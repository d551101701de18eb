// Containers: lists with a current element, maps with a fixed slot order, array shuffles and
// zero-filled memory blocks. Lists and maps are templates over the element type; elements keep
// their address for as long as they are stored, so the returned pointers stay valid.
#pragma once

#include "platform/util/random.h"
#include "platform/util/text_utils.h"

#include <cstdint>
#include <forward_list>
#include <list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Sort options of sort_list: ascending (0), descending (+1), letter case ignored for texts (+2).
constexpr int sort_ascending = 0;
constexpr int sort_descending = 1;
constexpr int sort_no_case = 2;

// Slots of a map unless told otherwise.
constexpr int default_map_slots = 512;

// A doubly linked sequence with a current element (or none).
template <class T> struct List {
    std::list<T> elements;
    typename std::list<T>::iterator current{};
    bool has_current = false;

    List() = default;
    // Copies would point their current element into the other list.
    List(const List&) = delete;
    List& operator=(const List&) = delete;
};

// The new element, value-initialised, inserted right after the current element (at the front
// when none is current); it becomes current.
template <class T> T* add_element(List<T>& list) {
    auto at = list.has_current ? std::next(list.current) : list.elements.begin();
    list.current = list.elements.emplace(at);
    list.has_current = true;
    return &*list.current;
}

// The element after the current one (the first when none is current), now current; nullptr at
// the end, where the last element stays current.
template <class T> T* next_element(List<T>& list) {
    auto at = list.has_current ? std::next(list.current) : list.elements.begin();
    if (at == list.elements.end()) return nullptr;
    list.current = at;
    list.has_current = true;
    return &*at;
}

// The element before the current one, now current; nullptr at the first (which stays current)
// or when none is current.
template <class T> T* previous_element(List<T>& list) {
    if (!list.has_current || list.current == list.elements.begin()) return nullptr;
    --list.current;
    return &*list.current;
}

// The current element; nullptr when none is current.
template <class T> T* current_element(List<T>& list) {
    return list.has_current ? &*list.current : nullptr;
}

// Leaves no current element, so the next next_element gives the first.
template <class T> void reset_list(List<T>& list) {
    list.has_current = false;
}

// Removes every element and leaves no current element.
template <class T> void clear_list(List<T>& list) {
    list.elements.clear();
    list.has_current = false;
}

// The number of elements.
template <class T> int list_size(const List<T>& list) {
    return int(list.elements.size());
}

// Three-way comparison of two sort keys: texts over UTF-16 units, numbers by value.
template <class K> int compare_sort_keys(const K& a, const K& b, int options) {
    if constexpr (std::is_same_v<K, std::string>) {
        return compare_texts(a, b, (options & sort_no_case) != 0);
    } else {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
}

// Stable merge sort of a list of texts or numbers; equal elements keep their order. The current
// element stays the same element.
template <class T> void sort_list(List<T>& list, int options) {
    const bool descending = (options & sort_descending) != 0;
    list.elements.sort([&](const T& a, const T& b) {
        int order = compare_sort_keys(a, b, options);
        return descending ? order > 0 : order < 0;
    });
}

// Stable merge sort of a list of records by one field (a text or a number).
template <class T, class F> void sort_list(List<T>& list, int options, F T::*field) {
    const bool descending = (options & sort_descending) != 0;
    list.elements.sort([&](const T& a, const T& b) {
        int order = compare_sort_keys(a.*field, b.*field, options);
        return descending ? order > 0 : order < 0;
    });
}

// The hash of a key: h = h * 65599 + u over its UTF-16 units, modulo 2^32.
uint32_t map_key_hash(const std::string& key);
// The slot of a key in a map of the given number of slots (0 for fewer than 1 slot).
int map_slot(const std::string& key, int slots);

// Elements stored under exactly compared text keys in a fixed number of hash slots; each slot's
// chain holds its most recently added key first.
template <class T> struct Map {
    struct Entry {
        std::string key;
        T value{};
    };
    std::vector<std::forward_list<Entry>> slots;
    int count = 0;
    int slot_at = 0;
    typename std::forward_list<Entry>::iterator at{};
    bool has_current = false;

    explicit Map(int slot_count = default_map_slots) : slots(slot_count < 1 ? 1 : slot_count) {}
    // Copies would point their iteration into the other map.
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
};

// The element stored under key; a missing key is added first with a value-initialised element
// at the front of its slot, so reading a missing key adds it.
template <class T> T& map_element(Map<T>& map, const std::string& key) {
    auto& chain = map.slots[map_slot(key, int(map.slots.size()))];
    for (auto& entry : chain)
        if (entry.key == key) return entry.value;
    chain.push_front({key, T{}});
    ++map.count;
    return chain.front().value;
}

// The element stored under key; nullptr when the key is missing (nothing is added).
template <class T> T* find_map_element(Map<T>& map, const std::string& key) {
    auto& chain = map.slots[map_slot(key, int(map.slots.size()))];
    for (auto& entry : chain)
        if (entry.key == key) return &entry.value;
    return nullptr;
}

// Starts the iteration again from slot 0.
template <class T> void reset_map(Map<T>& map) {
    map.slot_at = 0;
    map.has_current = false;
}

// The next element in slot order (each slot's chain from its front), now current; nullptr after
// the last, which leaves no current element.
template <class T> T* next_map_element(Map<T>& map) {
    if (map.has_current) {
        ++map.at;
        if (map.at != map.slots[map.slot_at].end()) return &map.at->value;
        ++map.slot_at;
    }
    for (; map.slot_at < int(map.slots.size()); ++map.slot_at) {
        auto& chain = map.slots[map.slot_at];
        if (!chain.empty()) {
            map.at = chain.begin();
            map.has_current = true;
            return &map.at->value;
        }
    }
    map.has_current = false;
    return nullptr;
}

// The key of the current element of the iteration; "" when none is current.
template <class T> std::string map_key(const Map<T>& map) {
    return map.has_current ? map.at->key : std::string();
}

// The number of keys.
template <class T> int map_size(const Map<T>& map) {
    return map.count;
}

// Removes every key and ends the iteration.
template <class T> void clear_map(Map<T>& map) {
    for (auto& chain : map.slots) chain.clear();
    map.count = 0;
    reset_map(map);
}

// Shuffles count elements of element_size bytes in a flat buffer: for i = 1 to count - 1,
// j = random_upto(i), elements i and j exchanged whole when j != i. Fewer than 2: unchanged.
void shuffle_array(void* elements, int count, int element_size);

// The same shuffle over typed elements (a multi-dimensional array in its flat storage order).
template <class T> void shuffle_array(T* elements, int count) {
    for (int i = 1; i < count; ++i) {
        int j = int(random_upto(i));
        if (j != i) std::swap(elements[i], elements[j]);
    }
}

// A zero-filled block of size bytes; nullptr for a size of 0 or less or when memory is short.
void* allocate_memory(int64_t size);
// The size asked for when the block was allocated; 0 for nullptr.
int64_t memory_size(const void* block);
// Frees a block from allocate_memory; nothing for nullptr.
void free_memory(void* block);
