#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/guarded_call.h"
#include "engine/log/log.h"
#include "engine/tween/tweeners.h"

namespace engine {

using tween_internal::END_TOLERANCE;
using tween_internal::NO_SLOT;
using tween_internal::SequenceEntry;
using tween_internal::Slot;
using tween_internal::SlotState;
using tween_internal::SlotTable;
using tween_internal::Tweener;

namespace {
// How the log names a tween's completion callback that threw: with its target's object when it has one.
std::string DescribeCompletion(ObjectId target) {
  const Object* object = ObjectRegistry::Resolve(target);
  if (const auto* component = dynamic_cast<const Component*>(object)) {
    return "a tween's completion callback on '" + component->GetGameObject().GetName() + "'";
  }
  if (const auto* gameObject = dynamic_cast<const GameObject*>(object)) {
    return "a tween's completion callback on '" + gameObject->GetName() + "'";
  }
  return "a tween's completion callback";
}
}  // namespace

// ---- slot table ----

namespace tween_internal {

uint32_t SlotTable::Acquire() {
  const uint32_t index = pool_.Acquire().index;
  pool_[index].state = SlotState::Active;
  return index;
}

void SlotTable::Retire(uint32_t index) {
  Slot& slot = pool_[index];
  if (slot.state == SlotState::Killed || slot.state == SlotState::Free) return;
  slot.state = SlotState::Killed;
  pool_.Retire(index);
}

void SlotTable::Release(uint32_t index) {
  assert(pool_[index].state == SlotState::Killed);
  pool_.Release(index);  // the value goes back to a default Slot: state Free, no callbacks or driver
}

}  // namespace tween_internal

// ---- life ----

TweenManager::TweenManager(Engine& engine) : engine_(&engine) {
  systemId_ = engine.AddSystem(FrameStage::Tweens, [this](Engine& e) { Update(e.GetClock().Time()); });
}

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() {
  if (engine_) engine_->RemoveSystem(systemId_);
  for (uint32_t index : order_) {
    Slot& slot = SlotTable::At(index);
    if (slot.owner == this && slot.parent == NO_SLOT && slot.state != SlotState::Free) {
      Retire(index);
      Release(index);
    }
  }
  order_.clear();
}

TweenManager& TweenManager::Of(Engine& engine) { return engine.Service<TweenManager>(); }

double TweenManager::Time() const { return engine_ ? engine_->GetClock().Time() : time_; }

void TweenManager::Step(double deltaSeconds) {
  assert(!engine_ && "TweenManager::Step is for detached managers; an engine's manager follows its clock");
  if (engine_) return;
  time_ += std::max(0.0, deltaSeconds);
  Update(time_);
}

size_t TweenManager::ActiveCount() const {
  size_t count = 0;
  for (uint32_t index : order_) {
    const Slot& slot = SlotTable::At(index);
    if (slot.owner == this && slot.parent == NO_SLOT && slot.IsAlive() && slot.HasLiveTarget()) ++count;
  }
  return count;
}

// ---- stepping ----

Tween TweenManager::Add(std::unique_ptr<Tweener> tweener, ObjectId target, double duration, double delay, Ease ease,
                        std::function<void()> onComplete, bool autoKill) {
  const uint32_t index = SlotTable::Acquire();
  Slot& slot = SlotTable::At(index);
  slot.owner = this;
  slot.tweener = std::move(tweener);
  slot.target = target;
  slot.duration = std::max(0.0, duration);
  slot.delay = std::max(0.0, delay);
  slot.ease = ease;
  slot.onComplete = std::move(onComplete);
  slot.autoKill = autoKill;
  slot.baseTime = Time();
  order_.push_back(index);
  return Tween(index, SlotTable::Generation(index));
}

void TweenManager::Update(double now) {
  if (updating_) return;  // a callback cannot re-enter the stage
  updating_ = true;
  // Tweens made during this loop (by callbacks) are appended and wait for the next frame.
  const size_t count = order_.size();
  for (size_t k = 0; k < count; ++k) {
    const uint32_t index = order_[k];
    Slot& slot = SlotTable::At(index);
    if (slot.owner != this || slot.parent != NO_SLOT || slot.state != SlotState::Active || slot.paused) continue;
    GoTo(index, now - slot.baseTime);
    if (slot.state == SlotState::Complete && slot.autoKill) Retire(index);
  }
  updating_ = false;
  Clean();
}

void TweenManager::GoTo(uint32_t index, double position) {
  Slot& slot = SlotTable::At(index);
  if (slot.state != SlotState::Active) return;
  if (!slot.HasLiveTarget()) {
    Retire(index);
    return;
  }
  const double full = slot.FullLength();
  if (position >= full - END_TOLERANCE) position = full;
  position = std::max(position, slot.position);
  slot.position = position;
  if (position < slot.delay && position < full) return;  // still in its delay

  if (!slot.isSequence) {
    if (!slot.started) {
      slot.started = true;
      if (!slot.tweener->Startup()) {
        Retire(index);
        return;
      }
    }
    if (position < full) {
      const double progress = slot.duration > 0 ? (position - slot.delay) / slot.duration : 1.0;
      slot.tweener->Apply(static_cast<float>(progress), slot.ease);
      return;
    }
    slot.tweener->ApplyEnd();
    // The setter may have destroyed the target or killed the tween; then it does not complete.
    if (slot.state != SlotState::Active) return;
    Complete(index);
    return;
  }

  slot.started = true;
  const double local = position - slot.delay;
  for (SequenceEntry& entry : slot.entries) {
    if (slot.state != SlotState::Active) return;     // killed by a callback
    if (local < entry.start - END_TOLERANCE) break;  // entries are in timeline order
    if (entry.child == NO_SLOT) {
      if (entry.fired) continue;
      entry.fired = true;
      std::function<void()> callback = std::move(entry.callback);
      if (callback) GuardedCall(callback, [] { return std::string("a sequence callback"); });
    } else {
      Slot& child = SlotTable::At(entry.child);
      if (SlotTable::Generation(entry.child) != entry.childGeneration || child.state != SlotState::Active) continue;
      GoTo(entry.child, local - entry.start);
    }
  }
  if (slot.state == SlotState::Active && position >= full) Complete(index);
}

void TweenManager::Complete(uint32_t index) {
  Slot& slot = SlotTable::At(index);
  slot.state = SlotState::Complete;
  // Moved out first: the callback may kill this tween or make new ones.
  std::function<void()> callback = std::move(slot.onComplete);
  const ObjectId target = slot.target;
  if (callback) GuardedCall(callback, [target] { return DescribeCompletion(target); });
}

void TweenManager::Kill(uint32_t index, bool complete) {
  Slot& slot = SlotTable::At(index);
  if (!slot.IsAlive()) return;
  if (complete && slot.state == SlotState::Active) GoTo(index, slot.FullLength());
  Retire(index);
}

void TweenManager::Retire(uint32_t index) {
  Slot& slot = SlotTable::At(index);
  if (slot.state == SlotState::Killed || slot.state == SlotState::Free) return;
  SlotTable::Retire(index);
  if (slot.isSequence) {
    for (const SequenceEntry& entry : slot.entries) {
      if (entry.child != NO_SLOT && SlotTable::Generation(entry.child) == entry.childGeneration) Retire(entry.child);
    }
  }
}

void TweenManager::Release(uint32_t index) {
  Slot& slot = SlotTable::At(index);
  if (slot.state != SlotState::Killed) return;
  // Children of a sequence are released with it. A child killed on its own has a newer generation than
  // its entry remembers, so entries hold the child's index and the parent link decides.
  std::vector<uint32_t> children;
  if (slot.isSequence) {
    for (const SequenceEntry& entry : slot.entries) {
      if (entry.child != NO_SLOT && SlotTable::At(entry.child).parent == index) children.push_back(entry.child);
    }
  }
  SlotTable::Release(index);
  for (uint32_t child : children) {
    Retire(child);
    Release(child);
  }
}

void TweenManager::Clean() {
  std::erase_if(order_, [this](uint32_t index) {
    Slot& slot = SlotTable::At(index);
    if (slot.owner != this || slot.state == SlotState::Free) return true;  // released with its sequence
    if (slot.parent != NO_SLOT) return true;                               // driven by its sequence
    if (slot.state == SlotState::Killed) {
      Release(index);
      return true;
    }
    return false;
  });
}

// ---- bulk control ----

size_t TweenManager::KillTweensOf(const Object& target, bool complete) {
  const ObjectId id = target.GetObjectId();
  // Free-standing tweens in creation order, each followed by the tweens on it when it is a sequence.
  std::vector<uint32_t> matches;
  std::function<void(uint32_t)> visit = [&](uint32_t index) {
    const Slot& slot = SlotTable::At(index);
    if (slot.owner != this || !slot.IsAlive()) return;
    if (slot.target == id) matches.push_back(index);
    if (!slot.isSequence) return;
    for (const SequenceEntry& entry : slot.entries) {
      if (entry.child != NO_SLOT && SlotTable::Generation(entry.child) == entry.childGeneration) visit(entry.child);
    }
  };
  for (uint32_t index : order_) {
    if (SlotTable::At(index).parent == NO_SLOT) visit(index);
  }
  size_t killed = 0;
  for (uint32_t index : matches) {
    if (!SlotTable::At(index).IsAlive()) continue;  // went with a sequence killed before it
    Kill(index, complete);
    ++killed;
  }
  return killed;
}

size_t TweenManager::KillAll(bool complete) {
  const std::vector<uint32_t> snapshot = order_;
  size_t killed = 0;
  for (uint32_t index : snapshot) {
    const Slot& slot = SlotTable::At(index);
    if (slot.owner != this || slot.parent != NO_SLOT || !slot.IsAlive()) continue;
    Kill(index, complete);
    ++killed;
  }
  // The slots are recycled after the next tween stage, never here: KillAll may run inside a callback
  // of a sequence that is still walking its timeline.
  return killed;
}

}  // namespace engine
