// Numbers for the numbered objects of this folder (text files, folder listings): the caller's
// own number, or for -1 the first free number from NewObjectBase, far above the small numbers a
// program picks itself.
#pragma once

#include <map>

// First number handed out for -1.
constexpr int NewObjectBase = 1 << 20;

// The first number from NewObjectBase not in table.
template <class T> int free_object_number(const std::map<int, T>& table) {
    int number = NewObjectBase;
    for (auto at = table.lower_bound(number); at != table.end() && at->first == number; ++at)
        ++number;
    return number;
}
