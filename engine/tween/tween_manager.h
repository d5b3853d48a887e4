// TweenManager: runs the tweens of one engine.
//
// Each Engine has one, made on first use (`TweenManager::Of(engine)`, an Engine service). It adds itself
// to the engine's FrameStage::Tweens stage: once per frame, after Update and the routines and before
// LateUpdate, every tween is brought to the engine's game time (Clock::Time(), scaled), and the tweens'
// callbacks (onComplete, sequence callbacks) run there, in the order the tweens were made. Tweens made
// by those callbacks take their first step in the next frame. After the stage the slots of killed
// tweens are recycled.
//
// A detached manager (default constructor) belongs to no engine: it keeps its own time, advanced by
// `Step(dt)`, for tests and benchmarks of the tween core.
//
// The factories here are the ones behind Tween::... and Sequence::Create; call them on a manager when
// there is no transform or target to say which engine runs the tween.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_internal.h"

namespace engine {

class Engine;

class TweenManager {
 public:
  // Runs on `engine`'s game clock in its tween stage (Engine::Service constructs it this way).
  explicit TweenManager(Engine& engine);
  // Detached: time advances only by Step.
  TweenManager();
  // Kills every tween of this manager without completing it (no callbacks).
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // The engine's manager (made on first use).
  static TweenManager& Of(Engine& engine);

  // Detached managers only: advances time by `deltaSeconds` and steps every tween.
  void Step(double deltaSeconds);
  // Current time of this manager: the engine's game time, or the sum of Step deltas.
  double Time() const;
  Engine* GetEngine() const { return engine_; }

  // ---- factories (see tween.h and sequence.h) ----
  Tween Move(Transform& transform, const TransformTweenDesc& desc);
  Tween LocalMove(Transform& transform, const TransformTweenDesc& desc);
  Tween Rotate(Transform& transform, const TransformTweenDesc& desc);
  Tween LocalRotate(Transform& transform, const TransformTweenDesc& desc);
  Tween Scale(Transform& transform, const TransformTweenDesc& desc);
  Tween PunchScale(Transform& transform, const PunchTweenDesc& desc);
  Tween Path(Transform& transform, const PathTweenDesc& desc);
  Tween LocalPath(Transform& transform, const PathTweenDesc& desc);
  Tween Float(TweenGetter<float> getter, TweenSetter<float> setter, const ValueTweenDesc<float>& desc);
  Tween Vec2(TweenGetter<glm::vec2> getter, TweenSetter<glm::vec2> setter, const ValueTweenDesc<glm::vec2>& desc);
  Tween Vec3(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const ValueTweenDesc<glm::vec3>& desc);
  Tween Color(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter, const ValueTweenDesc<glm::vec4>& desc);
  Tween FadeColor(TweenGetter<glm::vec4> getColor, TweenSetter<glm::vec4> setColor, const ValueTweenDesc<float>& desc);
  Sequence CreateSequence(const SequenceDesc& desc = {});

  // ---- bulk control ----
  // Kills every tween whose target is `target` (transform tweens: the transform; generic tweens: their
  // desc's target), also those inside sequences. With `complete` each jumps to its end first and calls
  // its onComplete. Returns how many were killed.
  size_t KillTweensOf(const Object& target, bool complete = false);
  // Kills every tween of this manager; returns how many free-standing tweens and sequences there were.
  size_t KillAll(bool complete = false);
  // Free-standing tweens and sequences alive (tweens inside sequences not counted).
  size_t ActiveCount() const;

 private:
  friend class Tween;
  friend class Sequence;
  using Slot = tween_internal::Slot;

  // A new free-standing tween with `tweener`, its clock starting now.
  Tween Add(std::unique_ptr<tween_internal::Tweener> tweener, ObjectId target, double duration, double delay, Ease ease,
            std::function<void()> onComplete, bool autoKill);
  // Steps every free-standing tween to time `now`, then recycles killed slots.
  void Update(double now);
  // Brings tween `index` to `position` (seconds, delay included), calling its callbacks.
  void GoTo(uint32_t index, double position);
  void Complete(uint32_t index);
  void Kill(uint32_t index, bool complete);
  // Retires a slot and, for a sequence, every tween on it.
  void Retire(uint32_t index);
  // Releases a retired slot and, for a sequence, the tweens on it.
  void Release(uint32_t index);
  void Clean();

  // Sequence building (Sequence forwards here). False when refused.
  bool Place(uint32_t sequence, double start, uint32_t child, uint32_t childGeneration);
  void PlaceCallback(uint32_t sequence, double start, std::function<void()> callback);
  static void InsertEntry(Slot& sequence, tween_internal::SequenceEntry entry);

  Engine* engine_ = nullptr;
  uint64_t systemId_ = 0;
  double time_ = 0;              // detached managers' clock
  std::vector<uint32_t> order_;  // slots made by this manager, in creation order (pruned by Clean)
  bool updating_ = false;
};

}  // namespace engine
