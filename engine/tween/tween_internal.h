// Internal to engine/tween: the table of tween slots and the value drivers behind each kind of tween.
// Nothing outside engine/tween includes this header.
//
// All tweens of the process live in one table of slots (a SlotPool, like the object registry behind
// Ref<T>), so a Tween handle (index + generation) can be checked without knowing which manager runs it,
// and stays safe after that manager is gone. A slot is retired (its generation bumped) when its tween is
// killed; the slot itself is only released by its manager between frames, after the tween stage, so code
// running inside a tween callback never sees a slot change under it. The pool keeps stable addresses:
// references to slots stay valid while callbacks add tweens.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/containers/slot_pool.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenManager;

namespace tween_internal {

inline constexpr uint32_t NO_SLOT = UINT32_MAX;
// Times within this many seconds of a tween's end count as the end, so the rounding of a summed frame
// clock (120 steps of 1/60 s) does not cost an extra frame.
inline constexpr double END_TOLERANCE = 1e-6;

// Drives one tween's value: takes the start value, applies a progress, sets the end value.
class Tweener {
 public:
  virtual ~Tweener() = default;
  // Takes the start value(s). False when the target is gone (the tween is then killed).
  virtual bool Startup() = 0;
  // Sets the value for linear progress `progress` in [0, 1); the tweener applies `ease` itself.
  virtual void Apply(float progress, Ease ease) = 0;
  // Sets the exact end value.
  virtual void ApplyEnd() = 0;
};

enum class SlotState : uint8_t {
  Free,      // unused
  Active,    // made, running or waiting for its first step
  Complete,  // reached its end; stays so until killed (autoKill off, or inside a sequence)
  Killed,    // dead; the slot goes back to the free list at the manager's next clean-up
};

struct SequenceEntry {
  double start = 0;          // seconds from the start of the timeline
  uint32_t child = NO_SLOT;  // a tween's slot, or NO_SLOT for a callback
  uint32_t childGeneration = 0;
  std::function<void()> callback;  // for a callback entry
  bool fired = false;
};

struct Slot {
  SlotState state = SlotState::Free;
  bool isSequence = false;
  bool started = false;  // first step after the delay has run (start values taken)
  bool paused = false;
  bool autoKill = true;
  Ease ease = Ease::Default;
  TweenManager* owner = nullptr;
  uint32_t parent = NO_SLOT;  // the sequence that drives it
  ObjectId target;            // none: no target
  double delay = 0;
  double duration = 0;   // without the delay; for a sequence, its timeline
  double baseTime = 0;   // manager time at which the tween's position was 0 (free tweens only)
  double pauseTime = 0;  // manager time when it was paused
  double position = 0;   // last position reached, delay included
  std::function<void()> onComplete;
  std::unique_ptr<Tweener> tweener;    // tweens
  std::vector<SequenceEntry> entries;  // sequences, in timeline order
  double lastStart = 0;                // sequences: position of the item added last (Join)

  bool IsAlive() const { return state == SlotState::Active || state == SlotState::Complete; }
  bool HasLiveTarget() const { return target.IsNone() || ObjectRegistry::Resolve(target) != nullptr; }
  double FullLength() const { return delay + duration; }
};

class SlotTable {
 public:
  static Slot& At(uint32_t index) { return pool_[index]; }
  // The slot's generation now: the one a handle to its tween carries.
  static uint32_t Generation(uint32_t index) { return pool_.Generation(index); }
  // The live slot of a handle, or null.
  static Slot* Find(uint32_t index, uint32_t generation) {
    Slot* slot = pool_.Find({index, generation});
    return slot && slot->IsAlive() && slot->HasLiveTarget() ? slot : nullptr;
  }
  // A free slot, set to Active with its current generation.
  static uint32_t Acquire();
  // Bumps the generation (handles go stale) and marks the slot killed.
  static void Retire(uint32_t index);
  // Back to the free list; its callbacks and driver are dropped. The slot must be retired.
  static void Release(uint32_t index);
  static size_t FreeCount() { return pool_.FreeCount(); }
  static size_t Size() { return pool_.Size(); }

 private:
  static inline SlotPool<Slot, /*kStableAddresses=*/true> pool_;
};

}  // namespace tween_internal
}  // namespace engine
