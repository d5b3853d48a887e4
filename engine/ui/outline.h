// Outline: draws its object's graphic four more times behind it, offset by ±effectDistance in x and y,
// in effectColor, which reads as an outline around shapes and text.
//
// For a plain shape (an Image without a sprite: rectangle, rounded rectangle, circle) the copies are not
// drawn one by one: the shape's quad grows by the distance and the fragment stage works out the copies
// from the shape's signed distance and composes them under the shape, as blending the four would have
// (UiShapeMode::OutlinedShape), so an outlined tile costs one pass over its pixels. Text and sprites get
// the four copies.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/render/color.h"

namespace engine {

class Outline : public Component {
 public:
  const Color& EffectColor() const { return effectColor_; }
  void SetEffectColor(const Color& color) { effectColor_ = color; }
  // Canvas units; (1, -1) by default.
  glm::vec2 EffectDistance() const { return effectDistance_; }
  void SetEffectDistance(glm::vec2 distance) { effectDistance_ = distance; }
  // The outline's alpha is multiplied by the graphic's (default true).
  bool UseGraphicAlpha() const { return useGraphicAlpha_; }
  void SetUseGraphicAlpha(bool value) { useGraphicAlpha_ = value; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Color effectColor_{0, 0, 0, 0.5f};
  glm::vec2 effectDistance_{1.0f, -1.0f};
  bool useGraphicAlpha_ = true;
};

}  // namespace engine
