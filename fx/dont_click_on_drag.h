// DontClickOnDrag: a button in a scrolling list that a drag turns into a scroll, not a click.
//
// The guard watches the drags of its button without taking them (the event system hands the drag to the
// scroll view above, which scrolls). On the first drag step since the last end of a drag it releases the
// button's press look (`ButtonAnimation`'s pointer-release handler, so the button springs back); on every
// drag step it marks the press as no longer a click, so lifting the finger after the drag clicks
// nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_handlers.h"
#include "fx/button_animation.h"

namespace game {

class DontClickOnDrag : public engine::Component, public engine::IDragHandler, public engine::IEndDragHandler {
 public:
  engine::Ref<game::ButtonAnimation> Animation;  // set in the template
  bool IsAnimationUpMade = false;                // the press look was released in this drag

  void OnDrag(engine::PointerEventData& event) override;
  void OnEndDrag(engine::PointerEventData& event) override;
  // Only watches: the drag goes on to the scroll view above.
  bool PassesDragToParent() const override { return true; }
};

}  // namespace game
