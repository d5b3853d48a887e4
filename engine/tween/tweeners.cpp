/*
 * Drives transforms, colours and punches from linear progress. A tweener gets its target at
 * construction, samples its start value in Startup, writes an eased in-between value in Apply and
 * settles in ApplyEnd, so Startup has to run before the first Apply. The transform is resolved
 * again from its Ref on each call: when it is gone, Startup returns false and the other calls do
 * nothing. Punch legs are built once by MakePunchLegs and read by PunchOffset as offsets from the
 * sampled scale.
 */
#include "engine/tween/tweeners.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/transform.h"
#include "engine/math/euler.h"
#include "engine/math/math.h"

namespace engine::tween_internal {

// ---- position and scale ----

TransformTweener::TransformTweener(Transform& transform, TransformChannel channel, glm::vec3 to)
    : transform_(transform), channel_(channel), to_(to) {}

bool TransformTweener::Startup() {
  Transform* transform = transform_.Get();
  if (!transform) return false;
  switch (channel_) {
    case TransformChannel::Position:
      from_ = transform->Position();
      break;
    case TransformChannel::LocalPosition:
      from_ = transform->LocalPosition();
      break;
    case TransformChannel::LocalScale:
      from_ = transform->LocalScale();
      break;
  }
  return true;
}

// The eased value is not clamped here, so an ease that leaves 0..1 overshoots the end points. From
// 2 to 6, an eased value of 0.25 gives 3.
void TransformTweener::Apply(float progress, Ease ease) {
  if (Transform* transform = transform_.Get()) Set(*transform, from_ + (to_ - from_) * EvaluateEase(ease, progress));
}

// Writes the target itself, so neither float rounding nor the shape of the ease affects the final
// value.
void TransformTweener::ApplyEnd() {
  if (Transform* transform = transform_.Get()) Set(*transform, to_);
}

void TransformTweener::Set(Transform& transform, const glm::vec3& value) const {
  switch (channel_) {
    case TransformChannel::Position:
      transform.SetPosition(value);
      break;
    case TransformChannel::LocalPosition:
      transform.SetLocalPosition(value);
      break;
    case TransformChannel::LocalScale:
      transform.SetLocalScale(value);
      break;
  }
}

// ---- rotation ----

RotationTweener::RotationTweener(Transform& transform, bool local, glm::vec3 toEuler)
    : transform_(transform), local_(local), toEuler_(toEuler) {}

// Takes the short way round on each axis: 350 to 10 turns by +20, not -340. A target a full 360
// away therefore gives no turn.
glm::vec3 RotationTweener::FastTurn(const glm::vec3& fromEuler, const glm::vec3& toEuler) {
  return {DeltaAngle(fromEuler.x, toEuler.x), DeltaAngle(fromEuler.y, toEuler.y), DeltaAngle(fromEuler.z, toEuler.z)};
}

bool RotationTweener::Startup() {
  Transform* transform = transform_.Get();
  if (!transform) return false;
  // Read in the same space that Set writes to; mixing the two would make a child of a rotated
  // parent jump on the first step.
  fromEuler_ = local_ ? transform->LocalEulerAngles() : transform->EulerAngles();
  turn_ = FastTurn(fromEuler_, toEuler_);
  return true;
}

// Blends the three angles separately and builds the quaternion afterwards, so this is not a slerp
// between two rotations.
void RotationTweener::Apply(float progress, Ease ease) {
  if (Transform* transform = transform_.Get())
    Set(*transform, Euler(fromEuler_ + turn_ * EvaluateEase(ease, progress)));
}

void RotationTweener::ApplyEnd() {
  if (Transform* transform = transform_.Get()) Set(*transform, Euler(toEuler_));
}

void RotationTweener::Set(Transform& transform, const glm::quat& rotation) const {
  if (local_) {
    transform.SetLocalRotation(rotation);
  } else {
    transform.SetRotation(rotation);
  }
}

// ---- punch ----

PunchLegs MakePunchLegs(const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  // Bounded so that an absurd vibrato or duration cannot ask for millions of legs.
  constexpr float MAX_LEGS = 1000.0f;
  // A negative vibrato or duration counts as 0. Vibrato 10 over 0.5 s wants 5 legs.
  const float wanted = std::floor(static_cast<float>(std::max(vibrato, 0)) * std::max(0.0f, duration));
  // A punch needs at least two legs, one out and one back. Clamping before the cast keeps a huge
  // float within int range.
  const int count = static_cast<int>(std::clamp(wanted, 2.0f, MAX_LEGS));
  elasticity = Clamp01(elasticity);
  const float strength = glm::length(punch);
  // A zero punch has no direction; dividing by its length would give NaN offsets.
  const glm::vec3 direction = strength > 0.0f ? punch / strength : glm::vec3(0.0f);

  PunchLegs legs;
  legs.offsets.reserve(static_cast<size_t>(count));
  legs.ends.reserve(static_cast<size_t>(count));
  // Leg i lasts in proportion to i + 1; sum of 1..count = count * (count + 1) / 2.
  const float total = static_cast<float>(count) * static_cast<float>(count + 1) * 0.5f;
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) {
    sum += static_cast<float>(i + 1);
    // The last end is exactly 1, free of rounding in the sum. Five legs have total 15 and end at
    // 1/15, 3/15, 6/15, 10/15 and 1.
    legs.ends.push_back(i + 1 == count ? 1.0f : sum / total);
    // Shrinks linearly: with five legs the factors are 1, 0.8, 0.6 and 0.4 before the final return
    // to 0.
    const float amplitude = strength * (1.0f - static_cast<float>(i) / static_cast<float>(count));
    if (i + 1 == count) {
      legs.offsets.push_back(glm::vec3(0.0f));
    } else if (i == 0) {
      legs.offsets.push_back(punch);
    } else if (i % 2 == 1) {
      // Odd legs swing to the opposite side, scaled by elasticity; at 0 they only come back to the
      // start value.
      legs.offsets.push_back(-direction * amplitude * elasticity);
    } else {
      legs.offsets.push_back(direction * amplitude);
    }
  }
  return legs;
}

glm::vec3 PunchOffset(const PunchLegs& legs, float progress, Ease ease) {
  if (legs.ends.empty() || progress >= 1.0f) return glm::vec3(0.0f);
  progress = std::max(progress, 0.0f);
  // Finds the first end strictly above progress, so a progress exactly on a boundary belongs to
  // the next leg. With the five legs above, 0.3 falls in leg 2 (0.2 to 0.4), halfway through it.
  const size_t leg =
      static_cast<size_t>(std::upper_bound(legs.ends.begin(), legs.ends.end(), progress) - legs.ends.begin());
  if (leg >= legs.ends.size()) return glm::vec3(0.0f);
  const float begin = leg == 0 ? 0.0f : legs.ends[leg - 1];
  const glm::vec3 from = leg == 0 ? glm::vec3(0.0f) : legs.offsets[leg - 1];
  const float length = legs.ends[leg] - begin;
  const float within = length > 0.0f ? (progress - begin) / length : 1.0f;
  return from + (legs.offsets[leg] - from) * EvaluateEase(ease, within);
}

PunchScaleTweener::PunchScaleTweener(Transform& transform, const PunchTweenDesc& desc)
    : transform_(transform), legs_(MakePunchLegs(desc.punch, desc.duration, desc.vibrato, desc.elasticity)) {}

bool PunchScaleTweener::Startup() {
  Transform* transform = transform_.Get();
  if (!transform) return false;
  start_ = transform->LocalScale();
  return true;
}

// Adds to the sampled start, never to the current scale, so offsets do not pile up from step to
// step.
void PunchScaleTweener::Apply(float progress, Ease ease) {
  if (Transform* transform = transform_.Get()) transform->SetLocalScale(start_ + PunchOffset(legs_, progress, ease));
}

void PunchScaleTweener::ApplyEnd() {
  if (Transform* transform = transform_.Get()) transform->SetLocalScale(start_);
}

// ---- path ----

PathTweener::PathTweener(Transform& transform, bool local, const PathTweenDesc& desc)
    : transform_(transform), local_(local), points_(desc.points), resolution_(desc.resolution), speed_(desc.speed) {}

// Puts the transform's current position in front of the given points. The list is built in a copy,
// so running Startup again does not add a second start point to points_.
bool PathTweener::Startup() {
  Transform* transform = transform_.Get();
  if (!transform) return false;
  std::vector<glm::vec3> points;
  points.reserve(points_.size() + 1);
  points.push_back(local_ ? transform->LocalPosition() : transform->Position());
  points.insert(points.end(), points_.begin(), points_.end());
  path_ = CatmullRomPath(std::move(points), resolution_);
  return true;
}

void PathTweener::Apply(float progress, Ease ease) {
  Transform* transform = transform_.Get();
  if (!transform) return;
  const float fraction = EvaluateEase(ease, progress);
  Set(*transform, speed_ == PathSpeed::Constant ? path_.PointAtDistance(fraction) : path_.PointAtSpanShare(fraction));
}

void PathTweener::ApplyEnd() {
  Transform* transform = transform_.Get();
  if (!transform) return;
  // Without points there is no target, and the transform stays where the last Apply left it.
  if (!points_.empty()) {
    Set(*transform, points_.back());
  }
}

void PathTweener::Set(Transform& transform, const glm::vec3& value) const {
  if (local_) {
    transform.SetLocalPosition(value);
  } else {
    transform.SetPosition(value);
  }
}

// ---- colour alpha ----

ColorAlphaTweener::ColorAlphaTweener(TweenGetter<glm::vec4> getter, TweenSetter<glm::vec4> setter, float to)
    : getter_(std::move(getter)), setter_(std::move(setter)), to_(to) {}

bool ColorAlphaTweener::Startup() {
  from_ = getter_ ? getter_().a : 0.0f;
  return true;
}

void ColorAlphaTweener::Apply(float progress, Ease ease) { Set(from_ + (to_ - from_) * EvaluateEase(ease, progress)); }

void ColorAlphaTweener::ApplyEnd() { Set(to_); }

// Reads the colour afresh for each write, so changes made to red, green and blue during the tween
// survive. Without a getter the colour is white.
void ColorAlphaTweener::Set(float alpha) const {
  if (!setter_) return;
  glm::vec4 color = getter_ ? getter_() : glm::vec4(1.0f);
  color.a = alpha;
  setter_(color);
}

}  // namespace engine::tween_internal
