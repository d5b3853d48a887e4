// Slider: a value between minValue and maxValue (0 and 1 by default) shown as a bar.
//
// The fill rectangle's anchors run from 0 to the normalized value along x (its offsets are left as they
// are), and the handle, if any, is anchored at the value. While interactable, pressing or dragging on the
// slider sets the value from the pointer's place along the fill rectangle's parent (or the slider's own
// rectangle); a slider that is not interactable only shows its value and lets drags pass on to what is
// above it (a scrolling list). `OnValueChanged` fires when SetValue changes the value.
#pragma once

#include "engine/core/event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
 public:
  Slider() = default;
  Slider(const Slider& other);

  float MinValue() const { return minValue_; }
  void SetMinValue(float value);
  float MaxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  float Value() const { return value_; }
  // Clamps (and rounds with wholeNumbers); fires OnValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0..1 between minValue and maxValue (0 when they are equal).
  float NormalizedValue() const;
  void SetNormalizedValue(float value);

  RectTransform* FillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* HandleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rect);

  Event<float>& OnValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  bool PassesDragToParent() const override { return !IsInteractable(); }

 protected:
  void Awake() override;

 private:
  float Constrain(float value) const;
  void UpdateVisuals();
  void SetFromPointer(glm::vec2 screenPoint);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  Event<float> onValueChanged_;
};

}  // namespace engine
