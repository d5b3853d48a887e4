// Sequence building: placing tweens and callbacks on a sequence's timeline.
#include "engine/tween/sequence.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {

using tween_internal::NO_SLOT;
using tween_internal::SequenceEntry;
using tween_internal::Slot;
using tween_internal::SlotTable;

namespace {

constexpr std::string_view NO_ENGINE_MESSAGE = "Sequence: no engine to run the sequence; nothing was started";
constexpr std::string_view STARTED_MESSAGE =
    "Sequence: it has already started or sits in another sequence; nothing was added";
constexpr std::string_view REFUSED_TWEEN_MESSAGE =
    "Sequence: the tween is inactive, has already started, sits in a sequence or belongs to another engine; "
    "it was not added";

}  // namespace

// A sequence takes an ordinary slot marked `isSequence` and joins `order_` like other work of this
// manager. The handle pairs the index with the slot's generation, which later lookups compare to
// tell this sequence from another user of the slot.
Sequence TweenManager::CreateSequence(const SequenceDesc& desc) {
  const uint32_t index = SlotTable::Acquire();
  Slot& slot = SlotTable::At(index);
  slot.owner = this;
  slot.isSequence = true;
  slot.delay = std::max(0.0f, desc.delay);
  slot.onComplete = desc.onComplete;
  slot.autoKill = desc.autoKill;
  slot.ease = Ease::Linear;
  slot.baseTime = Time();
  order_.push_back(index);
  return Sequence(index, SlotTable::Generation(index));
}

void TweenManager::InsertEntry(Slot& sequence, SequenceEntry entry) {
  // After every entry that starts at or before it: timeline order, ties in the order added.
  auto at = std::upper_bound(sequence.entries.begin(), sequence.entries.end(), entry.start,
                             [](double start, const SequenceEntry& e) { return start < e.start; });
  // With starts 0, 1, 1, 2 a new entry at 1 goes in just before the 2.
  sequence.entries.insert(at, std::move(entry));
}

// Checks the child completely before changing anything, so a refused tween leaves both slots as
// they were. On success the child gets its parent, the timeline grows if needed and `lastStart`
// moves for a following Join.
bool TweenManager::Place(uint32_t sequence, double start, uint32_t child, uint32_t childGeneration) {
  Slot& seq = SlotTable::At(sequence);
  Slot* tween = SlotTable::Find(child, childGeneration);
  // A Sequence is also a Tween and could be handed to itself, hence the comparison of `child` with
  // `sequence`.
  if (!tween || tween->owner != this || tween->started || tween->parent != NO_SLOT || child == sequence ||
      tween->state != tween_internal::SlotState::Active) {
    Log::Error(REFUSED_TWEEN_MESSAGE);
    return false;
  }
  start = std::max(0.0, start);
  tween->parent = sequence;
  // Drops a pause made earlier: Tween::Pause ignores tweens on a sequence, so from here pausing is
  // done on the sequence.
  tween->paused = false;
  // The length never shrinks: on a 2 s timeline, a tween of full length 1 placed at 1.5 makes it
  // 2.5, and one placed at 0 leaves it at 2.
  seq.duration = std::max(seq.duration, start + tween->FullLength());
  seq.lastStart = start;
  SequenceEntry entry;
  entry.start = start;
  entry.child = child;
  entry.childGeneration = childGeneration;
  InsertEntry(seq, std::move(entry));
  return true;
}

void TweenManager::PlaceCallback(uint32_t sequence, double start, std::function<void()> callback) {
  Slot& seq = SlotTable::At(sequence);
  start = std::max(0.0, start);
  // A callback has no length, but one beyond the end stretches the timeline to its time: at 5 on a
  // 2 s timeline, the next Append starts at 5.
  seq.duration = std::max(seq.duration, start);
  seq.lastStart = start;
  SequenceEntry entry;
  entry.start = start;
  entry.callback = std::move(callback);
  InsertEntry(seq, std::move(entry));
}

namespace {

// The sequence's slot when it can still be built, else null (with the error logged when it is alive).
Slot* Buildable(uint32_t index, uint32_t generation) {
  Slot* slot = SlotTable::Find(index, generation);
  if (!slot || !slot->isSequence) return nullptr;
  if (slot->started || slot->parent != NO_SLOT || slot->state != tween_internal::SlotState::Active) {
    Log::Error(STARTED_MESSAGE);
    return nullptr;
  }
  return slot;
}

}  // namespace

Sequence Sequence::Create(const SequenceDesc& desc) {
  if (Engine* engine = Engine::Current()) return TweenManager::Of(*engine).CreateSequence(desc);
  Log::Error(NO_ENGINE_MESSAGE);
  return Sequence();
}

// Tweens of 2 s and 1 s appended to an empty sequence start at 0 and 2, for a length of 3. A
// refused tween is skipped and the chain goes on.
Sequence& Sequence::Append(Tween tween) {
  if (Slot* slot = Buildable(index_, generation_))
    slot->owner->Place(index_, slot->duration, tween.index_, tween.generation_);
  return *this;
}

// Uses the start of the last placed item, not the end: after those two appends a joined tween
// starts at 2.
Sequence& Sequence::Join(Tween tween) {
  if (Slot* slot = Buildable(index_, generation_))
    slot->owner->Place(index_, slot->lastStart, tween.index_, tween.generation_);
  return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
  if (Slot* slot = Buildable(index_, generation_)) slot->owner->Place(index_, time, tween.index_, tween.generation_);
  return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
  if (Slot* slot = Buildable(index_, generation_)) slot->owner->PlaceCallback(index_, time, std::move(callback));
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (Slot* slot = Buildable(index_, generation_))
    slot->owner->PlaceCallback(index_, slot->duration, std::move(callback));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (Slot* slot = Buildable(index_, generation_)) {
    // Must come before the length grows: on a 2 s timeline an interval of 3 sets `lastStart` to 2
    // and the length to 5, so Join plays during the pause and Append after it. A negative interval
    // adds nothing but still moves `lastStart`.
    slot->lastStart = slot->duration;
    slot->duration += std::max(0.0f, seconds);
  }
  return *this;
}

}  // namespace engine
