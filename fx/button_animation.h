// ButtonAnimation: the press-and-release feel of a button.
//
// Pressed, the control (`TransformToScale`, its own transform by default) shrinks to `PressScalePerc` of
// its resting scale over `PressDurationSec`; released, it overshoots to `ReleaseScalePerc` and settles
// back (60 % and 40 % of `ReleaseDurationSec`), or with `IsScaleUp` false stays as it is. A pointer that
// leaves the control while pressed (not dragging) brings it back to rest in 0.1 s, and the later release
// does nothing more. A new press or an exit kills the running animation first, so animations never
// overlap. The resting scale is taken at creation; a control whose resting scale changes later calls
// `SetStartScale`. With reduced motion the control keeps its scale: press and release animate nothing,
// and the button's own pressed colour is the cue.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_handlers.h"

namespace game {

class ButtonAnimation : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler {
 public:
  static constexpr float kExitDurationSec = 0.1f;

  float PressScalePerc = 0.95f;                     // scale factor while pressed
  float PressDurationSec = 0.2f;                    // seconds
  float ReleaseScalePerc = 1.03f;                   // overshoot factor on release
  float ReleaseDurationSec = 0.3f;                  // seconds
  engine::Ref<engine::Transform> TransformToScale;  // none: the own transform
  bool IsScaleUp = true;                            // release animates back up

  ButtonAnimation() = default;
  // A copy runs no animation of the original's.
  ButtonAnimation(const ButtonAnimation& other);

  void SetStartScale(const glm::vec3& newStartScale) { startScale_ = newStartScale; }
  const glm::vec3& StartScale() const { return startScale_; }
  bool IsDown() const { return isDown_; }
  bool IsTweeningInProgress() const { return isTweeningInProgress_; }

  void OnPointerDown(engine::PointerEventData& event) override;
  void OnPointerUp(engine::PointerEventData& event) override;
  void OnPointerExit(engine::PointerEventData& event) override;

  virtual void PointerDown();
  virtual void PointerUp();
  void RunDownAnimation(const glm::vec3& scale);
  void RunUpAnimation(bool isScaleUpParam, const glm::vec3& scale);
  // Kills the running animation without completing it.
  void KillTween();
  void OnTweenerComplete(bool isUp, bool isDown);

 protected:
  void Awake() override;

 private:
  engine::Transform* Target() const;
  // A scale tween of the target to `scale` over `seconds` that clears the flags when it ends.
  void RunScaleTween(const glm::vec3& scale, float seconds, bool isUp, bool isDown);

  glm::vec3 startScale_{1.0f};
  engine::Tween currentTween_;
  bool isDown_ = false;
  bool isTweeningInProgress_ = false;
};

}  // namespace game
