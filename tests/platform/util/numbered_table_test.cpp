// The numbered-object table every service keeps its objects in: the rule for -1, for an
// explicit number and for a failure, and iteration in number order.
#include "platform/util/numbered_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An object with one value, so each stored entry can be told apart by what was put into it.
struct Thing {
    int value = 0;
};

std::unique_ptr<Thing> thing(int value) {
    auto t = std::make_unique<Thing>();
    t->value = value;
    return t;
}

// pick keeps a non-negative number, turns -1 into the lowest free number from first_new_number up,
// and refuses other negatives with -1. put gives 1 for an explicit number and the number itself
// for -1. With first_new_number and +1 taken and +3 put explicitly, -1 gives +2, then +4.
TEST(NumberedTable, PickPutAndTheNumbersForMinusOne) {
    NumberedTable<Thing> table;
    struct Case {
        const char* name;
        int requested;
        int picked; // what pick gives
        int result; // what put gives
    };
    const Case cases[] = {
        {"an explicit number", 7, 7, 1},
        {"number 0 is an ordinary number", 0, 0, 1},
        {"-1: the first new number", -1, first_new_number, first_new_number},
        {"-1 again: the next free one", -1, first_new_number + 1, first_new_number + 1},
        {"an explicit number above the new ones", first_new_number + 3, first_new_number + 3, 1},
        {"-1 fills the gap below it", -1, first_new_number + 2, first_new_number + 2},
        {"-1 steps over the taken one", -1, first_new_number + 4, first_new_number + 4},
        {"another negative number is refused", -2, -1, 0},
    };
    int value = 0;
    for (const Case& c : cases) {
        int number = table.pick(c.requested);
        EXPECT_EQ(number, c.picked) << c.name;
        // A refused number gets no put.
        if (number < 0) continue;
        EXPECT_EQ(table.put(c.requested, number, thing(++value)), c.result) << c.name;
        ASSERT_NE(table.find(number), nullptr) << c.name;
        EXPECT_EQ(table.find(number)->value, value) << c.name;
    }
    // Freeing a new number makes it the next one handed out.
    table.erase(first_new_number + 1);
    EXPECT_EQ(table.find(first_new_number + 1), nullptr);
    EXPECT_EQ(table.pick(-1), first_new_number + 1);
}

// Iteration runs in ascending number whatever the insertion order; take hands the object out and
// empties its number, and number_of gives -1 for an object no longer stored. Erasing an empty
// number changes nothing.
TEST(NumberedTable, TakeEraseIterateAndClear) {
    NumberedTable<Thing> table;
    for (int n : {30, 2, 11}) table.put(n, n, thing(n * 10));
    std::vector<int> numbers, values;
    for (auto it = table.begin(); it != table.end(); ++it) {
        numbers.push_back(it.number());
        values.push_back((*it)->value);
    }
    EXPECT_EQ(numbers, (std::vector<int>{2, 11, 30}));
    EXPECT_EQ(values, (std::vector<int>{20, 110, 300}));
    EXPECT_EQ(table.number_of(table.find(11)), 11);
    std::unique_ptr<Thing> taken = table.take(11);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->value, 110);
    EXPECT_EQ(table.find(11), nullptr);
    EXPECT_EQ(table.take(11), nullptr) << "an empty number";
    EXPECT_EQ(table.number_of(taken.get()), -1);
    table.erase(99);
    EXPECT_EQ(table.size(), 2u);
    table.clear();
    EXPECT_EQ(table.size(), 0u);
    EXPECT_EQ(table.find(2), nullptr);
}

} // namespace
