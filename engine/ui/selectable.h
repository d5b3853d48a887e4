// Selectable: the base of controls the player presses (Button, Slider).
//
// A selectable is interactable when its own flag is set, the component is enabled and active, and no
// canvas group above it says otherwise. Its target graphic shows the state by tint: normal, pressed
// (while the pointer that went down on it is still over it) or disabled. The tint is refreshed every
// LateUpdate, so a canvas group turned non-interactable shows at once.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/color.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

struct ColorBlock {
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  // Own flag, enabled and active, and allowed by the canvas groups above.
  bool IsInteractable() const;
  // The graphic tinted for the state; defaults to the Graphic on the same object.
  Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors) { colors_ = colors; }
  // Pressed and the pointer over it.
  bool IsPressed() const { return pointerDown_ && pointerInside_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerEnter(PointerEventData& event) override;
  void OnPointerExit(PointerEventData& event) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void UpdateTint();

 private:
  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  ColorBlock colors_;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
};

}  // namespace engine
