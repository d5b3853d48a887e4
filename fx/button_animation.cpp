#include "fx/button_animation.h"

#include "engine/assets/component_registry.h"
#include "engine/tween/sequence.h"
#include "fx/reduced_motion.h"

namespace game {

ENGINE_REGISTER_COMPONENT(ButtonAnimation, engine::Field("pressScalePerc", &ButtonAnimation::pressScalePerc),
                          engine::Field("pressDurationSec", &ButtonAnimation::pressDurationSec),
                          engine::Field("releaseScalePerc", &ButtonAnimation::releaseScalePerc),
                          engine::Field("releaseDurationSec", &ButtonAnimation::releaseDurationSec),
                          engine::Field("transformToScale", &ButtonAnimation::transformToScale),
                          engine::Field("isScaleUp", &ButtonAnimation::isScaleUp));

ButtonAnimation::ButtonAnimation(const ButtonAnimation& other)
    : engine::Component(other),
      pressScalePerc(other.pressScalePerc),
      pressDurationSec(other.pressDurationSec),
      releaseScalePerc(other.releaseScalePerc),
      releaseDurationSec(other.releaseDurationSec),
      transformToScale(other.transformToScale),
      isScaleUp(other.isScaleUp),
      _startScale(other._startScale) {}

void ButtonAnimation::Awake() {
  if (!transformToScale) transformToScale = &GetTransform();
  _startScale = Target()->LocalScale();
}

engine::Transform* ButtonAnimation::Target() const {
  engine::Transform* target = transformToScale.Get();
  return target ? target : &GetTransform();
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData& /*event*/) {
  _isDown = true;
  PointerDown();
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData& /*event*/) {
  if (!_isDown) return;
  _isDown = false;
  PointerUp();
}

void ButtonAnimation::OnPointerExit(engine::PointerEventData& event) {
  if (event.dragging || !_isDown) return;
  const glm::vec3 scale = Target()->LocalScale();
  if (scale.x == _startScale.x && scale.y == _startScale.y) return;
  _isDown = false;
  KillTween();
  RunScaleTween(_startScale, kExitDurationSec, true, false);
}

void ButtonAnimation::PointerDown() { RunDownAnimation(_startScale * pressScalePerc); }

void ButtonAnimation::PointerUp() { RunUpAnimation(isScaleUp, _startScale); }

void ButtonAnimation::RunDownAnimation(const glm::vec3& scale) {
  KillTween();
  if (ReducedMotion::IsOn) return;  // the button's pressed colour is the whole cue
  RunScaleTween(scale, pressDurationSec, false, true);
}

void ButtonAnimation::RunUpAnimation(bool isScaleUpParam, const glm::vec3& scale) {
  KillTween();
  if (!isScaleUpParam) return;
  if (ReducedMotion::IsOn) {  // at rest at once, without the overshoot
    Target()->SetLocalScale(scale);
    return;
  }
  _isTweeningInProgress = true;
  engine::Ref<ButtonAnimation> self(this);
  engine::Sequence sequence = engine::Sequence::Create({.onComplete = [self] {
    if (ButtonAnimation* animation = self.Get()) animation->OnTweenerComplete(true, false);
  }});
  engine::Transform& target = *Target();
  sequence.Append(
      engine::Tween::Scale(target, {.to = scale * releaseScalePerc, .duration = releaseDurationSec * 0.6f}));
  sequence.Append(engine::Tween::Scale(target, {.to = scale, .duration = releaseDurationSec * 0.4f}));
  _currentTween = sequence;
}

void ButtonAnimation::RunScaleTween(const glm::vec3& scale, float seconds, bool isUp, bool isDown) {
  _isTweeningInProgress = true;
  engine::Ref<ButtonAnimation> self(this);
  _currentTween =
      engine::Tween::Scale(*Target(), {.to = scale, .duration = seconds, .onComplete = [self, isUp, isDown] {
                                         if (ButtonAnimation* animation = self.Get()) {
                                           animation->OnTweenerComplete(isUp, isDown);
                                         }
                                       }});
}

void ButtonAnimation::KillTween() {
  _currentTween.Kill(false);
  _currentTween = engine::Tween();
  _isTweeningInProgress = false;
}

void ButtonAnimation::OnTweenerComplete(bool /*isUp*/, bool /*isDown*/) {
  _isTweeningInProgress = false;
  _currentTween = engine::Tween();
}

}  // namespace game
