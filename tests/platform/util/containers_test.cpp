// Lists (current element, sorting), maps (slot order), array shuffles and memory blocks.
#include "platform/util/containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the elements in storage order, begin to end of list.elements, so a whole list compares
// with an expected vector in one check.
std::vector<int> contents(List<int>& list) {
    return std::vector<int>(list.elements.begin(), list.elements.end());
}

std::vector<std::string> texts(List<std::string>& list) {
    return std::vector<std::string>(list.elements.begin(), list.elements.end());
}

// Runs a script of list operations: "+N" adds N, "n"/"p" steps next/previous and records the
// value reached (or 0 for none), "r" resets, "c" clears. Returns the recorded values.
std::vector<int> run_script(List<int>& list, const std::vector<std::string>& script) {
    std::vector<int> seen;
    for (const std::string& op : script) {
        if (op[0] == '+') {
            *add_element(list) = std::stoi(op.substr(1));
        } else if (op == "n" || op == "p") {
            // Both steps give the element reached or nullptr; null is recorded as 0, so scripts
            // never add 0, which would look like none.
            int* element = op == "n" ? next_element(list) : previous_element(list);
            seen.push_back(element != nullptr ? *element : 0);
        } else if (op == "r") {
            reset_list(list);
        } else if (op == "c") {
            clear_list(list);
        }
    }
    return seen;
}

// The map hash written out independently: h = h * 65599 + unit.
uint32_t reference_hash(const std::u16string& units) {
    uint32_t h = 0;
    // The unsigned product wraps modulo 2^32. For "aa" (unit 97): 97 * 65599 + 97 = 6363200, and
    // 6363200 % 512 = 64; "ii" gives 6888000, also slot 64.
    for (char16_t u : units) h = h * 65599u + u;
    return h;
}

} // namespace

// Each case runs its script on a fresh list, then checks the values reached, the stored order, the
// size and the final current element.
TEST(Lists, CurrentElementSemantics) {
    struct Case {
        std::vector<std::string> script;
        std::vector<int> seen;
        std::vector<int> order;
        int current; // 0 for none
    };
    const Case cases[] = {
        // Each new element goes right after the current one.
        {{"+1", "+2", "+3"}, {}, {1, 2, 3}, 3},
        // After a reset the next element goes first.
        {{"+1", "+2", "r", "+3"}, {}, {3, 1, 2}, 3},
        // Stepping in the middle inserts there.
        {{"+1", "+2", "r", "n", "+3"}, {1}, {1, 3, 2}, 3},
        // At the end next gives none and the last stays current, so adding appends.
        {{"+1", "+2", "r", "n", "n", "n", "n", "+3"}, {1, 2, 0, 0}, {1, 2, 3}, 3},
        // Previous at the first gives none and the first stays current.
        {{"+1", "+2", "p", "p", "p", "n"}, {1, 0, 0, 2}, {1, 2}, 2},
        // Previous with no current element gives none.
        {{"+1", "r", "p", "n"}, {0, 1}, {1}, 1},
        // Clearing leaves an empty list without current element.
        {{"+1", "+2", "c", "n", "p", "+5"}, {0, 0}, {5}, 5},
        {{"n", "p"}, {0, 0}, {}, 0},
    };
    for (const Case& c : cases) {
        List<int> list;
        EXPECT_EQ(run_script(list, c.script), c.seen);
        EXPECT_EQ(contents(list), c.order);
        EXPECT_EQ(list_size(list), int(c.order.size()));
        int* current = current_element(list);
        EXPECT_EQ(current != nullptr ? *current : 0, c.current);
    }
}

// A new element starts with value 0 and an empty name, and its address must stay valid while 100
// more are added, so growth never relocates elements.
TEST(Lists, AddedElementsStartEmptyAndKeepTheirAddress) {
    struct Record {
        int value;
        std::string name;
    };
    List<Record> list;
    Record* first = add_element(list);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->name, "");
    first->value = 7;
    // Each goes after the newest, so the first stays in front and is what next_element reaches
    // after reset_list.
    for (int i = 0; i < 100; ++i) add_element(list);
    reset_list(list);
    EXPECT_EQ(next_element(list), first);
    EXPECT_EQ(first->value, 7);
}

// Texts compare byte by byte: "1280x1024" precedes "1280x720" since '1' < '7' at the sixth
// character, and capitals precede small letters. Under sort_no_case "é" and "É" follow "f" in
// input order, so they compare equal there; ties keep their order both ways.
TEST(Lists, SortTexts) {
    struct Case {
        std::vector<std::string> input;
        int options;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"1280x720", "1024x768", "1280x1024"},
         sort_ascending,
         {"1024x768", "1280x1024", "1280x720"}},
        {{"800x600", "1920x1080"}, sort_ascending, {"1920x1080", "800x600"}},
        {{"1280x720", "1024x768", "1280x1024"},
         sort_descending,
         {"1280x720", "1280x1024", "1024x768"}},
        {{"b", "B", "a", "A"}, sort_ascending, {"A", "B", "a", "b"}},
        // Without letter case equal texts keep their order, ascending and descending.
        {{"b", "B", "a", "A"}, sort_no_case, {"a", "A", "b", "B"}},
        {{"b", "B", "a", "A"}, sort_no_case | sort_descending, {"b", "B", "a", "A"}},
        {{"\u00e9", "f", "\u00c9"}, sort_no_case, {"f", "\u00e9", "\u00c9"}},
        {{}, sort_ascending, {}},
        {{"x"}, sort_descending, {"x"}},
    };
    for (const Case& c : cases) {
        List<std::string> list;
        for (const std::string& text : c.input) {
            // At the last element next_element gives none and keeps it current, so each add still
            // appends in input order.
            next_element(list);
            *add_element(list) = text;
        }
        sort_list(list, c.options);
        EXPECT_EQ(texts(list), c.sorted) << "options " << c.options;
    }
}

// Widths 800, 1280, 800, 1024, 1280 for a to e: ascending gives a c, d, b e; descending gives b e,
// d, a c, ties kept in input order.
TEST(Lists, SortRecordsByFieldIsStable) {
    struct Mode {
        std::string label;
        int width;
    };
    const std::vector<Mode> input = {{"a", 800}, {"b", 1280}, {"c", 800}, {"d", 1024}, {"e", 1280}};
    struct Case {
        int options;
        std::string order;
    };
    const Case cases[] = {{sort_ascending, "acdbe"}, {sort_descending, "bedac"}};
    for (const Case& c : cases) {
        List<Mode> list;
        for (const Mode& mode : input) {
            next_element(list);
            *add_element(list) = mode;
        }
        sort_list(list, c.options, &Mode::width);
        std::string order;
        for (const Mode& mode : list.elements) order += mode.label;
        EXPECT_EQ(order, c.order);
    }
    List<Mode> by_label;
    // These adds append without next_element, since each new element goes after the current one,
    // the previous newest.
    for (const Mode& mode : input) *add_element(by_label) = mode;
    sort_list(by_label, sort_ascending, &Mode::label);
    EXPECT_EQ(by_label.elements.front().label, "a");
    EXPECT_EQ(by_label.elements.back().label, "e");
}

// The hash runs over UTF-16 units, not UTF-8 bytes: the two-byte ç counts as one unit and the
// emoji as a surrogate pair of two. The empty key hashes to 0.
TEST(Maps, SlotsFollowTheUtf16Hash) {
    struct Case {
        const char* key;
        const char16_t* units;
        int slot;
    };
    const Case cases[] = {
        {"English", u"English", 112},      {"Magyar", u"Magyar", 119},
        {"Deutsch", u"Deutsch", 472},      {"Fran\u00e7ais", u"Fran\u00e7ais", -1},
        {"\U0001F600", u"\U0001F600", -1}, {"", u"", 0},
    };
    for (const Case& c : cases) {
        uint32_t expected = reference_hash(c.units);
        EXPECT_EQ(map_key_hash(c.key), expected) << c.key;
        // The slot is the hash modulo the slot count; a case slot of -1 skips the fixed-number
        // check.
        EXPECT_EQ(map_slot(c.key, 512), int(expected % 512)) << c.key;
        if (c.slot >= 0) {
            EXPECT_EQ(map_slot(c.key, 512), c.slot) << c.key;
        }
    }
}

// Slots are walked in ascending order and, within one, newest key first, so "ii", added after "aa"
// in slot 64, comes first.
TEST(Maps, IterationInSlotOrderNewestFirst) {
    Map<int> map;
    // "aa" and "ii" share slot 64; "English" (112), "Magyar" (119), "Deutsch" (472).
    const char* added[] = {"Deutsch", "aa", "English", "ii", "Magyar"};
    int value = 1;
    for (const char* key : added) map_element(map, key) = value++;
    // Reading an existing key again neither adds it nor moves it.
    EXPECT_EQ(map_element(map, "aa"), 2);
    EXPECT_EQ(map_size(map), 5);

    std::vector<std::string> keys;
    reset_map(map);
    while (int* element = next_map_element(map)) {
        keys.push_back(map_key(map));
        EXPECT_EQ(*element, map_element(map, map_key(map)));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"ii", "aa", "English", "Magyar", "Deutsch"}));
    // After the end map_key is empty and steps stay null until reset_map starts over.
    EXPECT_EQ(map_key(map), "");
    EXPECT_EQ(next_map_element(map), nullptr);
    reset_map(map);
    ASSERT_NE(next_map_element(map), nullptr);
    EXPECT_EQ(map_key(map), "ii");
}

TEST(Maps, MissingKeysAreAddedOnRead) {
    Map<std::string> map;
    // find_map_element only looks; map_element then adds the key with an empty text, counted by
    // map_size.
    EXPECT_EQ(find_map_element(map, "tMenuSTART"), nullptr);
    EXPECT_EQ(map_element(map, "tMenuSTART"), "");
    EXPECT_EQ(map_size(map), 1);
    // Keys compare exactly: another letter case is another key.
    map_element(map, "tmenustart") = "x";
    EXPECT_EQ(map_size(map), 2);
    EXPECT_EQ(map_element(map, "tMenuSTART"), "");
    clear_map(map);
    EXPECT_EQ(map_size(map), 0);
    reset_map(map);
    EXPECT_EQ(next_map_element(map), nullptr);
    // With one slot all keys share it, so the newest, "b", is reached first.
    Map<int> one_slot(1);
    map_element(one_slot, "a");
    map_element(one_slot, "b");
    reset_map(one_slot);
    next_map_element(one_slot);
    EXPECT_EQ(map_key(one_slot), "b");
}

TEST(Arrays, TwoElementShuffleIsOneEvenStep) {
    int swapped = 0;
    const int rounds = 4000;
    for (int round = 0; round < rounds; ++round) {
        // Reseeding makes the shuffle's first draw equal this probe, 0 or 1, so each round's
        // outcome is known in advance.
        seed_random(uint32_t(round));
        int probe = int(random_upto(1));
        seed_random(uint32_t(round));
        int pair[2] = {10, 20};
        shuffle_array(pair, 2);
        // j = 0 exchanges the two, j = 1 leaves them.
        EXPECT_EQ(pair[0], probe == 0 ? 20 : 10);
        EXPECT_EQ(pair[0] + pair[1], 30);
        swapped += pair[0] == 20;
    }
    // Of 4000 rounds, between 1800 and 2200 must swap.
    EXPECT_GT(swapped, rounds * 45 / 100);
    EXPECT_LT(swapped, rounds * 55 / 100);
}

// From one seed the typed shuffle and the flat one, given the element size in bytes, must give the
// same permutation of whole elements.
TEST(Arrays, FlatAndTypedShufflesAgreeAndKeepElementsWhole) {
    struct Cell {
        int picture;
        int state;
        double x;
    };
    std::vector<Cell> typed(48), flat(48);
    // picture = i / 2, state = i, x = i * 1.5, so an element moved only in part breaks the checks
    // below.
    for (int i = 0; i < 48; ++i) typed[i] = flat[i] = {i / 2, i, i * 1.5};
    seed_random(1234);
    shuffle_array(typed.data(), 48);
    seed_random(1234);
    shuffle_array(flat.data(), 48, int(sizeof(Cell)));
    std::vector<int> seen(48, 0);
    int moved = 0;
    for (int i = 0; i < 48; ++i) {
        EXPECT_EQ(typed[i].state, flat[i].state);
        EXPECT_EQ(typed[i].picture, typed[i].state / 2);
        EXPECT_EQ(typed[i].x, typed[i].state * 1.5);
        ++seen[typed[i].state];
        moved += typed[i].state != i;
    }
    EXPECT_EQ(seen, std::vector<int>(48, 1));
    EXPECT_GT(moved, 0);

    // Counts 1 and 0, and a null array, must return leaving memory untouched.
    int single[1] = {5};
    shuffle_array(single, 1);
    shuffle_array(single, 0);
    shuffle_array(static_cast<void*>(nullptr), 10, 4);
    EXPECT_EQ(single[0], 5);
}

TEST(Memory, BlocksAreZeroFilledAndKnowTheirSize) {
    // Blocks come zero-filled and remember their requested size; sizes of 0, below 0 or beyond
    // what can be allocated give nullptr.
    void* block = allocate_memory(1000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(memory_size(block), 1000);
    auto* bytes = static_cast<unsigned char*>(block);
    int nonzero = 0;
    for (int i = 0; i < 1000; ++i) nonzero += bytes[i] != 0;
    EXPECT_EQ(nonzero, 0);
    bytes[999] = 1;
    free_memory(block);

    EXPECT_EQ(allocate_memory(0), nullptr);
    EXPECT_EQ(allocate_memory(-5), nullptr);
    EXPECT_EQ(allocate_memory(INT64_MAX), nullptr);
    EXPECT_EQ(memory_size(nullptr), 0);
    free_memory(nullptr);
}
