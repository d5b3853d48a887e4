// An ordered list with the observable state of the managed platform's generic list: a slot array whose
// length is the capacity, a count of used slots (`_size`) and a modification counter (`_version`).
//
// The settings streams store all three, so a list built by the same sequence of operations must end in
// the same state as on the platform, and a list read from a stream must keep its slot count and version
// so that writing it again gives the same bytes. The rules followed here:
//   - a new list has 0 slots; adding to a full list grows it to 4 slots, then doubles (4, 8, 16, ...);
//     an insert into a full list grows it the same way;
//   - `Add`, `Insert`, `RemoveAt`, a successful `Remove`, `Clear` (even of an empty list), `Set`,
//     `Sort` and `Reverse` (even of a list of 0 or 1 elements) each raise the version by exactly one;
//   - reading, `IndexOf`, `Contains`, a `Remove` that finds nothing and changing the capacity leave the
//     version alone;
//   - slots at and after `Count()` hold value-initialised elements (null for pointers): removing an
//     element clears the slot it vacated, like the platform does for reference types.
// Index and capacity errors are programmer errors and assert; code that builds a list from outside input
// (the stream reader, the description reader) checks the values before it calls FromSlots.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class List {
 public:
  using value_type = T;
  using const_iterator = typename std::vector<T>::const_iterator;

  // Slot count of the first allocation.
  static constexpr int kDefaultCapacity = 4;

  // No slots, version 0.
  List() = default;
  // `capacity` empty slots, version 0 (the platform's List(int capacity)).
  explicit List(int capacity) {
    assert(capacity >= 0 && "List capacity must not be negative");
    slots_.resize(static_cast<std::size_t>(capacity));
  }

  // A list exactly as stored: `slots` is the whole slot array, `size` the used count, `version` the
  // modification counter. `size` must be within the slot count.
  static List FromSlots(std::vector<T> slots, int size, int version) {
    assert(size >= 0 && static_cast<std::size_t>(size) <= slots.size() && "List size outside its slot array");
    List list;
    list.slots_ = std::move(slots);
    list.size_ = size;
    list.version_ = version;
    return list;
  }

  // Number of elements in use (`_size`).
  int Count() const { return size_; }
  bool Empty() const { return size_ == 0; }
  // Number of slots (the length of `_items`).
  int Capacity() const { return static_cast<int>(slots_.size()); }
  // Modification counter (`_version`).
  int Version() const { return version_; }
  // The whole slot array, unused slots included, for the stream writer.
  const std::vector<T>& Slots() const { return slots_; }

  // Sets the slot count like the platform's Capacity setter: below Count() is an error; the same count
  // changes nothing; otherwise the used elements move to a new slot array of that length. The version
  // is not changed.
  void SetCapacity(int capacity) {
    assert(capacity >= size_ && "List capacity below its count");
    if (capacity == Capacity()) return;
    std::vector<T> slots(static_cast<std::size_t>(capacity));
    std::move(slots_.begin(), slots_.begin() + size_, slots.begin());
    slots_ = std::move(slots);
  }
  void Capacity(int capacity) { SetCapacity(capacity); }

  const T& operator[](int index) const {
    CheckIndex(index);
    return slots_[static_cast<std::size_t>(index)];
  }
  // Replaces the element at `index` (the platform's indexer set); raises the version.
  void Set(int index, T value) {
    CheckIndex(index);
    slots_[static_cast<std::size_t>(index)] = std::move(value);
    ++version_;
  }

  // Appends, growing a full list; raises the version.
  void Add(T value) {
    if (size_ == Capacity()) Grow(size_ + 1);
    slots_[static_cast<std::size_t>(size_)] = std::move(value);
    ++size_;
    ++version_;
  }

  // Inserts before `index` (0 <= index <= Count()); raises the version.
  void Insert(int index, T value) {
    assert(index >= 0 && index <= size_ && "List insert index out of range");
    if (size_ == Capacity()) Grow(size_ + 1);
    std::move_backward(slots_.begin() + index, slots_.begin() + size_, slots_.begin() + size_ + 1);
    slots_[static_cast<std::size_t>(index)] = std::move(value);
    ++size_;
    ++version_;
  }

  // Removes the element at `index`, clearing the vacated last slot; raises the version.
  void RemoveAt(int index) {
    CheckIndex(index);
    std::move(slots_.begin() + index + 1, slots_.begin() + size_, slots_.begin() + index);
    --size_;
    slots_[static_cast<std::size_t>(size_)] = T{};
    ++version_;
  }

  // Removes the first element equal to `value`; false (version unchanged) when there is none.
  bool Remove(const T& value) {
    const int index = IndexOf(value);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }

  // Empties the list, keeping its slots; always raises the version.
  void Clear() {
    std::fill(slots_.begin(), slots_.begin() + size_, T{});
    size_ = 0;
    ++version_;
  }

  // Index of the first element equal to `value`, or -1.
  int IndexOf(const T& value) const {
    const auto it = std::find(begin(), end(), value);
    return it == end() ? -1 : static_cast<int>(it - begin());
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }

  // Stable sort of the used elements by `less`; always raises the version. (The platform's sort is
  // not stable; a stable one gives a repeatable order and the same result wherever no two elements tie.)
  template <class Less = std::less<T>>
  void Sort(Less less = Less{}) {
    std::stable_sort(slots_.begin(), slots_.begin() + size_, less);
    ++version_;
  }

  // Reverses the used elements; always raises the version.
  void Reverse() {
    std::reverse(slots_.begin(), slots_.begin() + size_);
    ++version_;
  }

  // Iteration covers the used elements only and is read-only, so that every replacement of an element
  // goes through Set and raises the version. (A record held by pointer can still be changed through it,
  // as changing a field of a referenced record does not touch the list on the platform either.)
  const_iterator begin() const { return slots_.begin(); }
  const_iterator end() const { return slots_.begin() + size_; }

 private:
  void CheckIndex(int index) const {
    assert(index >= 0 && index < size_ && "List index out of range");
    (void)index;
  }

  // The platform's growth rule: 4 slots for an empty array, then twice the slot count, and at least
  // `minimum`.
  void Grow(int minimum) {
    int capacity = slots_.empty() ? kDefaultCapacity : 2 * Capacity();
    if (capacity < minimum) capacity = minimum;
    SetCapacity(capacity);
  }

  std::vector<T> slots_;
  int size_ = 0;
  int version_ = 0;
};

}  // namespace engine
