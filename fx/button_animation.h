// ButtonAnimation: the press-and-release feel of a button.
//
// Pressed, the control (`transformToScale`, its own transform by default) shrinks to `pressScalePerc` of
// its resting scale over `pressDurationSec`; released, it overshoots to `releaseScalePerc` and settles
// back (60 % and 40 % of `releaseDurationSec`), or with `isScaleUp` false stays as it is. A pointer that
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

  float pressScalePerc = 0.95f;                     // scale factor while pressed
  float pressDurationSec = 0.2f;                    // seconds
  float releaseScalePerc = 1.03f;                   // overshoot factor on release
  float releaseDurationSec = 0.3f;                  // seconds
  engine::Ref<engine::Transform> transformToScale;  // none: the own transform
  bool isScaleUp = true;                            // release animates back up

  ButtonAnimation() = default;
  // A copy runs no animation of the original's.
  ButtonAnimation(const ButtonAnimation& other);

  void SetStartScale(const glm::vec3& newStartScale) { _startScale = newStartScale; }
  const glm::vec3& StartScale() const { return _startScale; }
  bool IsDown() const { return _isDown; }
  bool IsTweeningInProgress() const { return _isTweeningInProgress; }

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

  glm::vec3 _startScale{1.0f};
  engine::Tween _currentTween;
  bool _isDown = false;
  bool _isTweeningInProgress = false;
};

}  // namespace game
