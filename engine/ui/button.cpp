/*
 * Turns pointer clicks into listener calls, consuming each click even while non-interactable.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnPointerClick(PointerEventData& event) {
  event.used = true;
  Press();
}

}  // namespace engine
