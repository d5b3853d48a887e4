/*
 * Multiplies colour by tint, tests hits against the element's rectangle, and holds the rectangle's
 * graphic link between Awake and OnDestroy, if no other graphic took it first.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/outline.h"

namespace engine {

Graphic::Graphic(const Graphic& other)
    : Component(other), color_(other.color_), tint_(other.tint_), raycastTarget_(other.raycastTarget_) {}

Color Graphic::FinalColor() const {
  return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
}

bool Graphic::HitTest(glm::vec2 screenPoint) const { return GetRectTransform().ContainsWorldPoint(screenPoint); }

void Graphic::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  if (!rect.UiLinks().graphic) {
    rect.UiLinks().graphic = this;
    rect.MarkLayoutDirty();  // a text's preferred size counts now
  }
  // Outline::Awake sets the same pointer from its side, so the two connect whichever wakes first.
  if (Outline* outline = GetComponent<Outline>()) outline_ = outline;
}

void Graphic::OnDestroy() {
  if (auto* rect = RectTransform::From(&GetTransform()); rect && rect->UiLinks().graphic == this) {
    rect->UiLinks().graphic = nullptr;
    rect->MarkLayoutDirty();
  }
}

}  // namespace engine
