/*
 * Fits a root rectangle to the screen and keeps the canvas registered with the UI system while it
 * is enabled. Awake publishes it in its rectangle's links.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

float Canvas::ScaleFor(glm::vec2 screenSize) const {
  if (screenSize.x <= 0 || screenSize.y <= 0 || referenceResolution_.x <= 0 || referenceResolution_.y <= 0) return 1.0f;
  const float logWidth = std::log2(screenSize.x / referenceResolution_.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution_.y);
  const float t = std::clamp(match_, 0.0f, 1.0f);
  // With reference 1080 x 1920, screen 2160 x 1920 and match 0.5, the logs are 1 and 0, and the
  // scale is 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

bool Canvas::IsRootCanvas() const {
  for (Transform* parent = GetTransform().GetParent(); parent; parent = parent->GetParent()) {
    if (parent->GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::FitToScreen(glm::vec2 screenSize) {
  scaleFactor_ = ScaleFor(screenSize);
  RectTransform& rect = GetRectTransform();
  rect.SetLocalScale({scaleFactor_, scaleFactor_, 1.0f});
  rect.SetLocalRotation({1.0f, 0.0f, 0.0f, 0.0f});
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  // The anchors coincide, so this is the full size: 2160 pixels at scale 2 make 1080 units.
  rect.SetSizeDelta(screenSize / scaleFactor_);
  rect.SetAnchoredPosition(screenSize * 0.5f);
}

void Canvas::Awake() {
  RectTransform& rect = RectTransform::Ensure(GetGameObject());
  rect.UiLinks().canvas = this;
}

void Canvas::OnEnable() { UiSystem::Of(GetEngine()).RegisterCanvas(*this); }

void Canvas::OnDisable() { UiSystem::Of(GetEngine()).UnregisterCanvas(*this); }

void Canvas::OnDestroy() {
  // Another canvas on the object may have taken the link since.
  if (auto* rect = RectTransform::From(&GetTransform()); rect && rect->UiLinks().canvas == this) {
    rect->UiLinks().canvas = nullptr;
  }
}

}  // namespace engine
