// Graphic: the base of every visible interface element (Image, Text).
//
// A graphic has a colour (RGBA, alpha included) and a tint that selectables set for their pressed and
// disabled looks; what is drawn is colour x tint x the alpha of the canvas groups above it. Each frame the
// UI system asks it for its quads in local space (`CollectQuads`) and carries them to the screen; an
// `Outline` on the same object draws the quads four more times, offset, in the outline colour, behind
// (for plain shapes, in the same quad: see outline.h).
//
// `raycastTarget` (default true) makes the element catch pointer events (see EventSystem); the hit area
// is the element's rectangle. Only one Graphic per object takes part (the first one added).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/render/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

class UiSystem;
class Outline;

class Graphic : public Component {
 public:
  Graphic() = default;
  Graphic(const Graphic& other);

  const Color& GetColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  float GetAlpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  // Multiplies the colour (selectables set it: normal, pressed, disabled). White by default.
  const Color& GetTint() const { return tint_; }
  void SetTint(const Color& tint) { tint_ = tint; }
  // Colour x tint, before canvas-group alpha.
  Color FinalColor() const;

  bool IsRaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  // True when the screen point lies on this element (its rectangle).
  virtual bool HitTest(glm::vec2 screenPoint) const;

  RectTransform& GetRectTransform() const { return static_cast<RectTransform&>(GetTransform()); }

  // Appends this element's quads in local space; `canvasScale` is screen pixels per canvas unit (text
  // renders its glyphs at that resolution).
  virtual void CollectQuads(UiSystem& ui, float canvasScale, std::vector<UiQuad>& out) = 0;

  Outline* GetOutline() const { return outline_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Outline;
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
  Outline* outline_ = nullptr;  // set by an Outline on the same object
};

}  // namespace engine
