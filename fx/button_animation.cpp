/*
 * Pointer events drive one scale tween on the target. OnPointerDown sets isDown_ and shrinks the
 * control; OnPointerUp or OnPointerExit clears the flag and brings the scale back. The public
 * steps PointerDown and PointerUp only choose the target scale, and the Run methods replace the
 * tween. currentTween_ and isTweeningInProgress_ change together, in KillTween, when a tween
 * starts and when it completes.
 */
#include "fx/button_animation.h"

#include "engine/assets/component_registry.h"
#include "engine/tween/sequence.h"
#include "fx/reduced_motion.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonAnimation, engine::Field("pressScalePerc", &ButtonAnimation::PressScalePerc),
                          engine::Field("pressDurationSec", &ButtonAnimation::PressDurationSec),
                          engine::Field("releaseScalePerc", &ButtonAnimation::ReleaseScalePerc),
                          engine::Field("releaseDurationSec", &ButtonAnimation::ReleaseDurationSec),
                          engine::Field("transformToScale", &ButtonAnimation::TransformToScale),
                          engine::Field("isScaleUp", &ButtonAnimation::IsScaleUp));

// currentTween_, isDown_ and isTweeningInProgress_ are left at their defaults, so the copy begins
// unpressed and idle. A new setting must be added to this list by hand.
ButtonAnimation::ButtonAnimation(const ButtonAnimation& other)
    : engine::Component(other),
      PressScalePerc(other.PressScalePerc),
      PressDurationSec(other.PressDurationSec),
      ReleaseScalePerc(other.ReleaseScalePerc),
      ReleaseDurationSec(other.ReleaseDurationSec),
      TransformToScale(other.TransformToScale),
      IsScaleUp(other.IsScaleUp),
      startScale_(other.startScale_) {}

void ButtonAnimation::Awake() {
  if (!TransformToScale) TransformToScale = &GetTransform();
  // Replaces a startScale_ that was copied or set before Awake.
  startScale_ = Target()->LocalScale();
}

engine::Transform* ButtonAnimation::Target() const {
  engine::Transform* target = TransformToScale.Get();
  // Falls back to the own transform, so callers can dereference the result unchecked.
  return target ? target : &GetTransform();
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData& /*event*/) {
  isDown_ = true;
  PointerDown();
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData& /*event*/) {
  // A release counts once per press. DontClickOnDrag may call this early in a drag, and the real
  // release then ends here.
  if (!isDown_) return;
  isDown_ = false;
  PointerUp();
}

void ButtonAnimation::OnPointerExit(engine::PointerEventData& event) {
  if (event.dragging || !isDown_) return;
  const glm::vec3 scale = Target()->LocalScale();
  // Already at rest in x and y, as after a press with reduced motion: isDown_ stays set, so the
  // later release still runs PointerUp.
  if (scale.x == startScale_.x && scale.y == startScale_.y) return;
  isDown_ = false;
  KillTween();
  RunScaleTween(startScale_, kExitDurationSec, true, false);
}

// PressScalePerc is a factor, not a percentage: a resting scale of 2 with 0.95 shrinks to 1.9.
void ButtonAnimation::PointerDown() { RunDownAnimation(startScale_ * PressScalePerc); }

void ButtonAnimation::PointerUp() { RunUpAnimation(IsScaleUp, startScale_); }

void ButtonAnimation::RunDownAnimation(const glm::vec3& scale) {
  KillTween();
  if (ReducedMotion::IsOn) return;  // the button's pressed colour is the whole cue
  RunScaleTween(scale, PressDurationSec, false, true);
}

void ButtonAnimation::RunUpAnimation(bool isScaleUpParam, const glm::vec3& scale) {
  // Comes before the isScaleUpParam check, so without a scale-up the control stops at whatever
  // scale the shrink had reached.
  KillTween();
  if (!isScaleUpParam) return;
  if (ReducedMotion::IsOn) {  // at rest at once, without the overshoot
    Target()->SetLocalScale(scale);
    return;
  }
  isTweeningInProgress_ = true;
  // The callback holds a Ref and checks it, because the component may be gone when the tween ends.
  engine::Ref<ButtonAnimation> self(this);
  engine::Sequence sequence = engine::Sequence::Create({.onComplete = [self] {
    if (ButtonAnimation* animation = self.Get()) animation->OnTweenerComplete(true, false);
  }});
  engine::Transform& target = *Target();
  // With the defaults and a resting scale of 1, this grows to 1.03 in 0.18 s and the next step
  // settles to 1 in 0.12 s.
  sequence.Append(
      engine::Tween::Scale(target, {.to = scale * ReleaseScalePerc, .duration = ReleaseDurationSec * 0.6f}));
  sequence.Append(engine::Tween::Scale(target, {.to = scale, .duration = ReleaseDurationSec * 0.4f}));
  currentTween_ = sequence;
}

// Callers run KillTween first: this overwrites currentTween_ without stopping the tween it held.
void ButtonAnimation::RunScaleTween(const glm::vec3& scale, float seconds, bool isUp, bool isDown) {
  isTweeningInProgress_ = true;
  engine::Ref<ButtonAnimation> self(this);
  currentTween_ =
      engine::Tween::Scale(*Target(), {.to = scale, .duration = seconds, .onComplete = [self, isUp, isDown] {
                                         if (ButtonAnimation* animation = self.Get()) {
                                           animation->OnTweenerComplete(isUp, isDown);
                                         }
                                       }});
}

void ButtonAnimation::KillTween() {
  currentTween_.Kill(false);
  currentTween_ = engine::Tween();
  isTweeningInProgress_ = false;
}

void ButtonAnimation::OnTweenerComplete(bool /*isUp*/, bool /*isDown*/) {
  isTweeningInProgress_ = false;
  currentTween_ = engine::Tween();
}

}  // namespace game
