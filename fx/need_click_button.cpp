/*
 * Switches a button's attention animation off while the button is held and back on after a
 * release, every switch passing through one helper that also applies the reduced-motion setting.
 */
#include "fx/need_click_button.h"

#include "engine/assets/component_registry.h"
#include "fx/reduced_motion.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NeedClickButton, engine::Field("ButtonAnimator", &NeedClickButton::ButtonAnimator),
                          engine::Field("ButtonAnimation", &NeedClickButton::Animation));

void NeedClickButton::SetAnimatorOn(bool on) {
  // The attention pulse is movement: with reduced motion it never plays.
  if (engine::Animator* animator = ButtonAnimator.Get()) animator->SetEnabled(on && !ReducedMotion::IsOn);
}

void NeedClickButton::TurnOn() {
  turnedOff_ = false;
  SetAnimatorOn(true);
}

void NeedClickButton::TurnOffForever() {
  turnedOff_ = true;
  // Drops a return still waiting in TurnOnAnimator, which does not look at turnedOff_ and would
  // switch the animator on again.
  StopAllRoutines();
  SetAnimatorOn(false);
}

void NeedClickButton::OnButtonDown(engine::PointerEventData& /*eventData*/) { SetAnimatorOn(false); }

void NeedClickButton::OnButtonUp(engine::PointerEventData& /*eventData*/) {
  const game::ButtonAnimation* animation = Animation.Get();
  if (turnedOff_ || !GetGameObject().IsActiveInHierarchy()) return;
  // With no ButtonAnimation the wait is 0 seconds.
  StartRoutine(TurnOnAnimator(animation ? animation->ReleaseDurationSec : 0.0f));
}

engine::Routine NeedClickButton::TurnOnAnimator(float delaySec) {
  co_await engine::WaitForSeconds{delaySec};
  SetAnimatorOn(true);
}

}  // namespace game
