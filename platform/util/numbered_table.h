// The table behind every service's numbered objects (sprites, windows, images, fonts, sounds,
// packs, text files, folder listings). One rule for all of them:
// - an explicit number (0 or more) is the caller's own: making an object there replaces what it
//   held, and success returns 1;
// - -1 asks for a new number, the lowest free one from first_new_number, which success returns;
// - a creation that fails returns 0 and leaves the number empty; any other number is refused.
// A creating procedure asks pick() for the number, frees what that number held (its own way),
// makes the object and hands it to put(). Not part of the game's API.
#pragma once

#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <new>

// First number handed out for -1, clear of the small numbers a program picks itself.
inline constexpr int first_new_number = 4096;

template <class T> class NumberedTable {
    using Map = std::map<int, std::unique_ptr<T>>;

  public:
    // Iterates in number order; each element reads as the object's owning pointer, and
    // number() tells whose it is.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::unique_ptr<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = std::unique_ptr<T>*;
        using reference = std::unique_ptr<T>&;

        Iterator() = default;
        explicit Iterator(typename Map::iterator at) : at_(at) {}
        std::unique_ptr<T>& operator*() const { return at_->second; }
        std::unique_ptr<T>* operator->() const { return &at_->second; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }
        int number() const { return at_->first; }

      private:
        typename Map::iterator at_;
    };

    // The object under the number; nullptr for an empty number.
    T* find(int number) const {
        auto at = objects_.find(number);
        return at == objects_.end() ? nullptr : at->second.get();
    }

    // The number a creation works on: the caller's own (0 or more) or, for -1, the lowest free
    // number from first_new_number; -1 for any other number.
    int pick(int requested) const {
        if (requested >= 0) return requested;
        if (requested != -1) return -1;
        int number = first_new_number;
        for (auto at = objects_.lower_bound(number); at != objects_.end() && at->first == number;
             ++at)
            ++number;
        return number;
    }

    // Stores the object under the number picked for requested and gives the creating
    // procedure's result: the number for -1, else 1; 0 (the number empty) when memory runs out.
    int put(int requested, int number, std::unique_ptr<T> object) {
        try {
            objects_[number] = std::move(object);
        } catch (const std::bad_alloc&) {
            objects_.erase(number);
            return 0;
        }
        return requested == -1 ? number : 1;
    }

    // Takes the object out, leaving its number empty; nullptr for an empty number.
    std::unique_ptr<T> take(int number) {
        auto at = objects_.find(number);
        if (at == objects_.end()) return nullptr;
        std::unique_ptr<T> object = std::move(at->second);
        objects_.erase(at);
        return object;
    }

    // Frees the object under the number; nothing for an empty number.
    void erase(int number) { objects_.erase(number); }
    // Frees every object.
    void clear() { objects_.clear(); }
    // How many numbers hold an object.
    size_t size() const { return objects_.size(); }
    // The number holding this object; -1 when it holds none.
    int number_of(const T* object) const {
        for (const auto& [number, held] : objects_)
            if (held.get() == object) return number;
        return -1;
    }

    Iterator begin() { return Iterator(objects_.begin()); }
    Iterator end() { return Iterator(objects_.end()); }

  private:
    Map objects_;
};
