/*
 * Plays keyframe clips on an object's transform. `Begin` records the object's pose and the start
 * time, `Update` samples the clip and writes the result relative to that pose, and `Restore`
 * writes the pose back. `playing_` ties them together: the recorded pose has meaning only while it
 * is true.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

glm::vec3 AnimationController::Sample(const std::vector<glm::vec4>& keys, double time, glm::vec3 neutral) const {
  if (keys.empty()) return neutral;
  // With `Duration` 2, a time of 5 samples at 1; a zero duration is kept away from fmod, which
  // would give NaN.
  if (Loop && Duration > 0) time = std::fmod(time, static_cast<double>(Duration));
  const auto value = [](const glm::vec4& key) { return glm::vec3(key.y, key.z, key.w); };
  if (time <= keys.front().x) return value(keys.front());
  for (size_t i = 1; i < keys.size(); ++i) {
    const glm::vec4& a = keys[i - 1];
    const glm::vec4& b = keys[i];
    if (time > b.x) continue;
    const double span = b.x - a.x;
    const float t = span > 0 ? static_cast<float>((time - a.x) / span) : 1.0f;
    // Smoothstep: with keys at 1 s and 3 s, time 1.5 gives t = 0.25 and eased = 0.15625, so motion
    // starts and ends slowly.
    const float eased = t * t * (3 - 2 * t);
    return glm::mix(value(a), value(b), eased);
  }
  return value(keys.back());
}

void Animator::SetController(AnimationController* controller) {
  // Must come before `Begin`, which does nothing while playing and would otherwise have to take an
  // animated pose as the base.
  Restore();
  Controller = controller;
  if (GetGameObject().IsActiveInHierarchy() && IsEnabled()) Begin();
}

void Animator::OnEnable() { Begin(); }

void Animator::Begin() {
  if (playing_ || !Controller) return;
  Transform& transform = GetTransform();
  baseScale_ = transform.LocalScale();
  baseEuler_ = transform.LocalEulerAngles();
  startTime_ = GetEngine().GetClock().Time();
  playing_ = true;
}

void Animator::Update() {
  const AnimationController* clip = Controller.Get();
  if (!playing_ || !clip) return;
  const double time = GetEngine().GetClock().Time() - startTime_;
  Transform& transform = GetTransform();
  transform.SetLocalScale(baseScale_ * clip->Sample(clip->ScaleKeys, time, glm::vec3(1)));
  // A clip without rotation keys leaves the angles alone during play, so other code can turn the
  // object meanwhile.
  if (!clip->RotationKeys.empty()) {
    transform.SetLocalEulerAngles(baseEuler_ + clip->Sample(clip->RotationKeys, time, glm::vec3(0)));
  }
}

void Animator::Restore() {
  if (!playing_) return;
  // Clearing the flag makes a second call do nothing, so a destroy after a disable does not
  // overwrite a pose set in between.
  playing_ = false;
  Transform& transform = GetTransform();
  transform.SetLocalScale(baseScale_);
  transform.SetLocalEulerAngles(baseEuler_);
}

void Animator::OnDisable() { Restore(); }

void Animator::OnDestroy() { Restore(); }

}  // namespace engine
