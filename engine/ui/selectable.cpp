/*
 * Turns pointer events into a pressed state and shows it as a tint on the target graphic. The
 * handlers only set two flags, one for the press and one for the pointer being over the control,
 * and then call UpdateTint, which picks the color, with disabled winning over pressed.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

void Selectable::Awake() {
  RectTransform::Ensure(GetGameObject());
  if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

void Selectable::OnDisable() {
  // Forgets a press in progress, so a control disabled while held does not come back pressed.
  pointerDown_ = false;
  pointerInside_ = false;
  UpdateTint();
}

void Selectable::LateUpdate() { UpdateTint(); }

void Selectable::UpdateTint() {
  Graphic* graphic = targetGraphic_.Get();
  if (!graphic) return;
  if (!IsInteractable()) {
    graphic->SetTint(colors_.disabledColor);
  } else if (IsPressed()) {
    graphic->SetTint(colors_.pressedColor);
  } else {
    graphic->SetTint(colors_.normalColor);
  }
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  // A press counts as being inside even if no enter event came first.
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  UpdateTint();
}

}  // namespace engine
