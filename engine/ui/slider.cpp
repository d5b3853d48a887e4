/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle rectangle.
 * Pointer input becomes a fraction of the track's width, then a value, and goes through SetValue
 * like a change made from code. SetValue constrains it, moves the visuals and notifies listeners.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

// The event is left out, so a copy starts without the original's listeners.
Slider::Slider(const Slider& other)
    : Selectable(other),
      minValue_(other.minValue_),
      maxValue_(other.maxValue_),
      wholeNumbers_(other.wholeNumbers_),
      value_(other.value_),
      fillRect_(other.fillRect_),
      handleRect_(other.handleRect_) {}

void Slider::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

float Slider::Constrain(float value) const {
  // The ends may be given in reverse order, and std::clamp needs the lower one first.
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  value = std::clamp(value, lo, hi);
  if (wholeNumbers_) value = std::round(value);
  return value;
}

void Slider::SetMinValue(float value) {
  minValue_ = value;
  SetValue(value_);
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  SetValue(value_);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  SetValue(value_);
}

void Slider::SetValue(float value) {
  const float constrained = Constrain(value);
  if (constrained == value_) {
    // An unchanged value can still need new anchors: 5 in 0..10 sits at one half, but at one
    // quarter once the maximum becomes 20.
    UpdateVisuals();
    return;
  }
  value_ = constrained;
  UpdateVisuals();
  // Comes last, so listeners find the value and the bar already updated.
  onValueChanged_.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Constrain(value);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  if (maxValue_ == minValue_) return 0;
  // Reversed ends work too, since both differences are negative: 2.5 between 10 and 0 gives -7.5 /
  // -10, or 0.75.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) {
  SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(value, 0.0f, 1.0f));
}

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    fill->SetAnchors({0.0f, fill->AnchorMin().y}, {n, fill->AnchorMax().y});
  }
  if (RectTransform* handle = handleRect_.Get()) {
    handle->SetAnchors({n, handle->AnchorMin().y}, {n, handle->AnchorMax().y});
  }
}

void Slider::SetFromPointer(glm::vec2 screenPoint) {
  const RectTransform* area = nullptr;
  // The fill's parent is measured because the fill itself changes width with the value.
  if (RectTransform* fill = fillRect_.Get()) area = RectTransform::From(fill->GetParent());
  if (!area) area = &static_cast<const RectTransform&>(GetTransform());
  const UiRect rect = area->GetRect();
  if (rect.width <= 0) return;
  const glm::vec3 local = area->InverseTransformPoint({screenPoint, 0.0f});
  // rect.x is the left edge in local space: with x at -100 and a width of 200, a pointer at 50
  // gives 0.75.
  SetNormalizedValue((local.x - rect.x) / rect.width);
}

void Slider::OnPointerDown(PointerEventData& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) SetFromPointer(event.position);
}

void Slider::OnDrag(PointerEventData& event) {
  if (IsInteractable()) SetFromPointer(event.position);
}

}  // namespace engine
