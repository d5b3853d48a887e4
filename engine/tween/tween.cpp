// Tween handles and the factories that make tweens.
#include "engine/tween/tween.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweeners.h"

namespace engine {

using tween_internal::NO_SLOT;
using tween_internal::Slot;
using tween_internal::SlotState;
using tween_internal::SlotTable;

namespace {

constexpr std::string_view NO_ENGINE_MESSAGE = "Tween: no engine to run the tween; nothing was started";
constexpr std::string_view DEAD_TRANSFORM_MESSAGE = "Tween: the transform is gone; nothing was started";

// Transform tweens run in the engine their transform belongs to, whichever engine is current.
TweenManager& ManagerOf(Transform& transform) { return TweenManager::Of(transform.GetEngine()); }

// The manager that runs a generic tween: the target's engine, else the current one.
TweenManager* ManagerFor(const Object* target) {
  // The casts give null for a null target, so a tween without a target falls through to the
  // current engine. So does a target that is neither a Component nor a GameObject.
  if (const auto* component = dynamic_cast<const Component*>(target)) return &TweenManager::Of(component->GetEngine());
  if (const auto* object = dynamic_cast<const GameObject*>(target)) return &TweenManager::Of(object->GetEngine());
  if (Engine* engine = Engine::Current()) return &TweenManager::Of(*engine);
  // Callers must handle the null returned here; the factories below turn it into a default Tween.
  Log::Error(NO_ENGINE_MESSAGE);
  return nullptr;
}

// A null target is allowed and gives a default ObjectId, so a generic tween can run without being
// tied to an object.
ObjectId IdOf(const Object* target) { return target ? target->GetObjectId() : ObjectId{}; }

// Resolves the reference once, at creation time, and calls `make` only with a live transform. A
// dead one logs a warning and gives a default handle, so callers can go on using the result
// without a check.
template <typename Make>
Tween WithLiveTransform(const Ref<Transform>& ref, Make make) {
  if (Transform* transform = ref.Get()) return make(*transform);
  Log::Warning(DEAD_TRANSFORM_MESSAGE);
  return Tween();
}

}  // namespace

// ---- manager factories ----

Tween TweenManager::Move(Transform& transform, const TransformTweenDesc& desc) {
  // The factories here share one shape: a tweener that knows what to change goes to Add, along
  // with the target's object id, the timing, the ease and the completion settings from the desc. A
  // new kind of tween needs a tweener and a call like this one.
  return Add(std::make_unique<tween_internal::TransformTweener>(transform, tween_internal::TransformChannel::Position,
                                                                desc.to),
             transform.GetObjectId(), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// Differs from Move only in the channel, so the end value is taken as a local position.
Tween TweenManager::LocalMove(Transform& transform, const TransformTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::TransformTweener>(
                 transform, tween_internal::TransformChannel::LocalPosition, desc.to),
             transform.GetObjectId(), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::Scale(Transform& transform, const TransformTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::TransformTweener>(transform, tween_internal::TransformChannel::LocalScale,
                                                                desc.to),
             transform.GetObjectId(), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// Rotation has its own tweener instead of a TransformTweener channel; the flag chooses between
// world and local rotation.
Tween TweenManager::Rotate(Transform& transform, const TransformTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::RotationTweener>(transform, /*local=*/false, desc.to),
             transform.GetObjectId(), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::LocalRotate(Transform& transform, const TransformTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::RotationTweener>(transform, /*local=*/true, desc.to),
             transform.GetObjectId(), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// The tweener receives the whole desc, not just an end value, since a punch is described by more
// than a target to reach. The timing fields are still passed to Add separately.
Tween TweenManager::PunchScale(Transform& transform, const PunchTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::PunchScaleTweener>(transform, desc), transform.GetObjectId(),
             desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// Like the punch, the path tweener reads its settings from the desc itself, while duration, delay
// and ease go to Add.
Tween TweenManager::Path(Transform& transform, const PathTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::PathTweener>(transform, /*local=*/false, desc), transform.GetObjectId(),
             desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::LocalPath(Transform& transform, const PathTweenDesc& desc) {
  return Add(std::make_unique<tween_internal::PathTweener>(transform, /*local=*/true, desc), transform.GetObjectId(),
             desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// The getter and setter are moved into the tweener, which keeps them beyond this call, so whatever
// they capture must stay valid while the tween can run. The desc's target supplies just the id
// here; the value is reached through the two functions.
Tween TweenManager::Float(TweenGetter<float> getter, TweenSetter<float> setter, const ValueTweenDesc<float>& desc) {
  return Add(std::make_unique<tween_internal::ValueTweener<float>>(std::move(getter), std::move(setter), desc.to),
             IdOf(desc.target), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::Vec2(TweenGetter<glm::vec2> getter, TweenSetter<glm::vec2> setter,
                         const ValueTweenDesc<glm::vec2>& desc) {
  return Add(std::make_unique<tween_internal::ValueTweener<glm::vec2>>(std::move(getter), std::move(setter), desc.to),
             IdOf(desc.target), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::Vec3(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter,
                         const ValueTweenDesc<glm::vec3>& desc) {
  return Add(std::make_unique<tween_internal::ValueTweener<glm::vec3>>(std::move(getter), std::move(setter), desc.to),
             IdOf(desc.target), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

Tween TweenManager::Color(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter,
                          const ValueTweenDesc<glm::vec4>& desc) {
  return Add(std::make_unique<tween_internal::ValueTweener<glm::vec4>>(std::move(getter), std::move(setter), desc.to),
             IdOf(desc.target), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// The getter and setter handle a full colour but the end value is a single float, the alpha. That
// is why this uses ColorAlphaTweener and not the four-component ValueTweener behind Color.
Tween TweenManager::FadeColor(TweenGetter<glm::vec4> getColor, TweenSetter<glm::vec4> setColor,
                              const ValueTweenDesc<float>& desc) {
  return Add(std::make_unique<tween_internal::ColorAlphaTweener>(std::move(getColor), std::move(setColor), desc.to),
             IdOf(desc.target), desc.duration, desc.delay, desc.ease, desc.onComplete, desc.autoKill);
}

// ---- Tween factories ----

Tween Tween::Move(Transform& t, const TransformTweenDesc& desc) { return ManagerOf(t).Move(t, desc); }
Tween Tween::LocalMove(Transform& t, const TransformTweenDesc& desc) { return ManagerOf(t).LocalMove(t, desc); }
Tween Tween::Rotate(Transform& t, const TransformTweenDesc& desc) { return ManagerOf(t).Rotate(t, desc); }
Tween Tween::LocalRotate(Transform& t, const TransformTweenDesc& desc) { return ManagerOf(t).LocalRotate(t, desc); }
Tween Tween::Scale(Transform& t, const TransformTweenDesc& desc) { return ManagerOf(t).Scale(t, desc); }
Tween Tween::PunchScale(Transform& t, const PunchTweenDesc& desc) { return ManagerOf(t).PunchScale(t, desc); }
Tween Tween::Path(Transform& t, const PathTweenDesc& desc) { return ManagerOf(t).Path(t, desc); }
Tween Tween::LocalPath(Transform& t, const PathTweenDesc& desc) { return ManagerOf(t).LocalPath(t, desc); }

// The Ref overloads check that the transform is alive and then call the overload taking a
// Transform&, which the lambda's argument type selects, so this does not call itself. Capturing
// desc by reference is fine because the lambda runs before this function returns.
Tween Tween::Move(const Ref<Transform>& t, const TransformTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return Move(live, desc); });
}
Tween Tween::LocalMove(const Ref<Transform>& t, const TransformTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return LocalMove(live, desc); });
}
Tween Tween::Rotate(const Ref<Transform>& t, const TransformTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return Rotate(live, desc); });
}
Tween Tween::LocalRotate(const Ref<Transform>& t, const TransformTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return LocalRotate(live, desc); });
}
Tween Tween::Scale(const Ref<Transform>& t, const TransformTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return Scale(live, desc); });
}
Tween Tween::PunchScale(const Ref<Transform>& t, const PunchTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return PunchScale(live, desc); });
}
Tween Tween::Path(const Ref<Transform>& t, const PathTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return Path(live, desc); });
}
Tween Tween::LocalPath(const Ref<Transform>& t, const PathTweenDesc& desc) {
  return WithLiveTransform(t, [&](Transform& live) { return LocalPath(live, desc); });
}

// The manager is chosen from desc.target. When there is none, the getter and setter are dropped
// uncalled and the caller gets a default handle.
Tween Tween::Float(TweenGetter<float> getter, TweenSetter<float> setter, const ValueTweenDesc<float>& desc) {
  TweenManager* manager = ManagerFor(desc.target);
  return manager ? manager->Float(std::move(getter), std::move(setter), desc) : Tween();
}

Tween Tween::Vec2(TweenGetter<glm::vec2> getter, TweenSetter<glm::vec2> setter, const ValueTweenDesc<glm::vec2>& desc) {
  TweenManager* manager = ManagerFor(desc.target);
  return manager ? manager->Vec2(std::move(getter), std::move(setter), desc) : Tween();
}

Tween Tween::Vec3(TweenGetter<glm::vec3> getter, TweenSetter<glm::vec3> setter, const ValueTweenDesc<glm::vec3>& desc) {
  TweenManager* manager = ManagerFor(desc.target);
  return manager ? manager->Vec3(std::move(getter), std::move(setter), desc) : Tween();
}

Tween Tween::Color(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter,
                   const ValueTweenDesc<glm::vec4>& desc) {
  TweenManager* manager = ManagerFor(desc.target);
  return manager ? manager->Color(std::move(getter), std::move(setter), desc) : Tween();
}

// An alpha reached through its own getter and setter is an ordinary float, so no separate tweener
// is needed. FadeColor is for alpha stored inside a colour.
Tween Tween::Fade(TweenGetter<float> getAlpha, TweenSetter<float> setAlpha, const ValueTweenDesc<float>& desc) {
  return Float(std::move(getAlpha), std::move(setAlpha), desc);
}

Tween Tween::FadeColor(TweenGetter<glm::vec4> getColor, TweenSetter<glm::vec4> setColor,
                       const ValueTweenDesc<float>& desc) {
  TweenManager* manager = ManagerFor(desc.target);
  return manager ? manager->FadeColor(std::move(getColor), std::move(setColor), desc) : Tween();
}

// Asks a single manager, the one ManagerFor picks for this target, so tweens run by another
// engine's manager are not touched. Without an engine it logs an error and returns 0.
size_t Tween::KillTweensOf(const Object& target, bool complete) {
  TweenManager* manager = ManagerFor(&target);
  return manager ? manager->KillTweensOf(target, complete) : 0;
}

// ---- handle ----

bool Tween::IsActive() const { return SlotTable::Find(index_, generation_) != nullptr; }

// A handle stores an index and a generation, not a pointer, so each query looks its slot up again.
// When the lookup fails, the queries answer false or 0.
bool Tween::IsInitialized() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot && slot->started;
}

// Reads this tween's own slot only: for a tween on a paused sequence, the sequence's pause flag is
// not consulted.
bool Tween::IsPlaying() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot && slot->state == SlotState::Active && !slot->paused;
}

// True only while the finished tween still has its slot. Once it has been killed the lookup fails
// and this is false, so use onComplete to learn about the end of a tween that kills itself.
bool Tween::IsComplete() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot && slot->state == SlotState::Complete;
}

// A result of 0 can mean a dead handle as well as a tween with no duration; IsActive tells them
// apart.
float Tween::Duration() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot ? static_cast<float>(slot->duration) : 0.0f;
}

float Tween::Elapsed() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot ? static_cast<float>(slot->position) : 0.0f;
}

bool Tween::IsInSequence() const {
  const Slot* slot = SlotTable::Find(index_, generation_);
  return slot && slot->parent != NO_SLOT;
}

// Goes through the manager stored in the slot, so it works whichever engine is current. The index
// alone is enough for that call because Find has just matched the generation. Killing a dead
// handle does nothing.
void Tween::Kill(bool complete) {
  if (Slot* slot = SlotTable::Find(index_, generation_)) slot->owner->Kill(index_, complete);
}

// A tween on a sequence is refused, since the sequence drives its time. A second Pause must also
// return early to keep the first pauseTime: paused at 2 s and again at 5 s, a Play at 6 s would
// otherwise make up for 1 s instead of 4.
void Tween::Pause() {
  Slot* slot = SlotTable::Find(index_, generation_);
  if (!slot || slot->parent != NO_SLOT || slot->paused) return;
  slot->paused = true;
  slot->pauseTime = slot->owner->Time();
}

void Tween::Play() {
  Slot* slot = SlotTable::Find(index_, generation_);
  if (!slot || !slot->paused) return;
  slot->paused = false;
  // Moves the base time forward by the length of the pause, so the tween resumes where it stopped.
  // With a base of 10, a pause at 12 and Play at 15, the base becomes 13 and the time since it is
  // still 2 s.
  slot->baseTime += slot->owner->Time() - slot->pauseTime;
}

}  // namespace engine
