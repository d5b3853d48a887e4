// SlotPool<T>: values kept in numbered slots and named by generational ids, with a free list.
//
// An id is a slot index and the generation the slot had when it was taken. Retiring a slot bumps its
// generation, so every id of it goes stale at once (`Find` answers null), even after the slot has been
// taken again for something else. Generations start at 1 and skip 0 when they wrap, so the zero id
// ({0, 0}) never names a live value.
//
// Retiring and releasing are two steps: a retired slot stays taken (its value untouched, no id finds
// it) until `Release` gives it back to the free list, so an owner can keep using the value of something
// already dead while it is still running (a routine that stopped itself, a tween killed inside its own
// callback). `Erase` does both. `Acquire` takes the slot released last, else a new one.
//
// With `kStableAddresses` the slots live in a deque: references to values stay valid while slots are
// added (code inside a callback adds tweens). Otherwise they live in a vector, which looks up faster.
// The object registry, the routine scheduler and the tween table are built on it. Main thread only.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <vector>

namespace engine {

struct SlotId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: none

  bool IsNone() const { return generation == 0; }
  bool operator==(const SlotId&) const = default;
};

template <typename T, bool kStableAddresses = false>
class SlotPool {
 public:
  // Takes a slot and returns its id. A reused slot's value is as `Release` left it (value-initialised).
  SlotId Acquire() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.taken = true;
    slot.retired = false;
    return {index, slot.generation};
  }

  // The value of a current id (its slot taken and not retired since), or null.
  T* Find(SlotId id) {
    if (id.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[id.index];
    return slot.generation == id.generation && slot.taken && !slot.retired ? &slot.value : nullptr;
  }
  const T* Find(SlotId id) const { return const_cast<SlotPool*>(this)->Find(id); }

  // Makes every id of the slot stale; the slot stays taken until Release. Retiring twice does nothing.
  void Retire(uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.taken || slot.retired) return;
    slot.retired = true;
    if (++slot.generation == 0) slot.generation = 1;
  }
  // Gives a retired slot back to the free list; its value is reset.
  void Release(uint32_t index) {
    Slot& slot = slots_[index];
    assert(slot.taken && slot.retired && "SlotPool: only a retired slot can be released");
    slot.value = T{};
    slot.taken = false;
    free_.push_back(index);
  }
  // Retire and Release of a current id; a stale id is ignored. True when it erased something.
  bool Erase(SlotId id) {
    if (!Find(id)) return false;
    Retire(id.index);
    Release(id.index);
    return true;
  }

  // The value of any slot below Size(), whatever its state.
  T& operator[](uint32_t index) { return slots_[index].value; }
  const T& operator[](uint32_t index) const { return slots_[index].value; }
  // The slot's generation now (the one a current id carries).
  uint32_t Generation(uint32_t index) const { return slots_[index].generation; }
  // Taken and not retired.
  bool IsCurrent(uint32_t index) const { return slots_[index].taken && !slots_[index].retired; }

  size_t Size() const { return slots_.size(); }
  size_t FreeCount() const { return free_.size(); }
  size_t TakenCount() const { return slots_.size() - free_.size(); }

 private:
  struct Slot {
    T value{};
    uint32_t generation = 1;
    bool taken = false;
    bool retired = false;
  };
  std::conditional_t<kStableAddresses, std::deque<Slot>, std::vector<Slot>> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace engine
