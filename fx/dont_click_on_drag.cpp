/*
 * Keeps one flag between the two drag callbacks, so a drag of many steps forwards a single pointer
 * release.
 */
#include "fx/dont_click_on_drag.h"

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DontClickOnDrag, engine::Field("ButtonAnimation", &DontClickOnDrag::ButtonAnimation));

void DontClickOnDrag::OnDrag(engine::PointerEventData& event) {
  if (!isAnimationUpMade) {
    // Set before the null check, so a missing animation is looked up once per drag.
    isAnimationUpMade = true;
    if (game::ButtonAnimation* animation = ButtonAnimation.Get()) animation->OnPointerUp(event);
  }
  event.eligibleForClick = false;
}

void DontClickOnDrag::OnEndDrag(engine::PointerEventData& /*event*/) { isAnimationUpMade = false; }

}  // namespace game
