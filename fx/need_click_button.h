// NeedClickButton: the attention animation of a button the player should press next (the result's
// go-on button).
//
// `TurnOn()` switches the button's animation player `ButtonAnimator` on. While the button is held
// (`OnButtonDown`) the animation is off, so it does not fight the press look; on release (`OnButtonUp`)
// it comes back once the release animation has had its time (`ButtonAnimation::ReleaseDurationSec`).
// `TurnOffForever()` switches it off and cancels a pending return; until the next `TurnOn()` a press and
// release no longer bring it back. The component listens to the button's press and release itself (it
// is a pointer down and up handler on the button's object). With reduced motion the animation never
// plays.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/event_handlers.h"
#include "fx/button_animation.h"

namespace game {

class NeedClickButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  engine::Ref<engine::Animator> ButtonAnimator;  // set in the template
  engine::Ref<game::ButtonAnimation> Animation;  // set in the template

  void TurnOn();
  void TurnOffForever();
  void OnButtonDown(engine::PointerEventData& eventData);
  void OnButtonUp(engine::PointerEventData& eventData);
  // Waits `delaySec` seconds, then switches the animator on.
  engine::Routine TurnOnAnimator(float delaySec);

  void OnPointerDown(engine::PointerEventData& event) override { OnButtonDown(event); }
  void OnPointerUp(engine::PointerEventData& event) override { OnButtonUp(event); }

 private:
  void SetAnimatorOn(bool on);

  bool turnedOff_ = false;  // TurnOffForever ran since the last TurnOn
};

}  // namespace game
