/*
 * Turns a drag on a button into one early release of its press look and a cancelled click.
 */
#include "fx/dont_click_on_drag.h"

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT(DontClickOnDrag, engine::Field("ButtonAnimation", &DontClickOnDrag::Animation));

void DontClickOnDrag::OnDrag(engine::PointerEventData& event) {
  if (!IsAnimationUpMade) {
    IsAnimationUpMade = true;
    // This clears the animation's isDown_, so the real release later changes nothing.
    if (game::ButtonAnimation* animation = Animation.Get()) animation->OnPointerUp(event);
  }
  event.eligibleForClick = false;
}

void DontClickOnDrag::OnEndDrag(engine::PointerEventData& /*event*/) { IsAnimationUpMade = false; }

}  // namespace game
