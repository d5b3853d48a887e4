// Button: a selectable that calls its click listeners, in the order they were added, when it is clicked
// (pressed and released over it without the press turning into a drag) while interactable. A disabled
// Button component takes no clicks either.
//
//   button.OnClick().Add([this] { Play(); });
#pragma once

#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  Button() = default;
  // A copy starts without listeners (they capture the original's objects).
  Button(const Button& other) : Selectable(other) {}

  Event<>& OnClick() { return onClick_; }
  // Clicks the button as a pointer would (when interactable).
  void Press();

  void OnPointerClick(PointerEventData& event) override;

 private:
  Event<> onClick_;
};

}  // namespace engine
