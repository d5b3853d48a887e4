// UISafeArea: keeps the safe-area root of the main canvas inside the part of the screen that no cut-out,
// rounded corner or home bar covers.
//
// It sits on one object directly inside the main canvas (the panel manager looks it up by this
// component's name and puts every panel under that object). Each frame it asks the platform for the
// safe area (engine/platform/safe_area.h: the device's, or on desktop the `--safe-area` preset) and,
// when it differs from the last one applied, sets the object's anchors to that rectangle as fractions
// of the screen; offsets are left alone, so a root authored to stretch over its parent (zero offsets)
// then covers exactly the safe area. With `ConformX` (`ConformY`) false the root spans the whole width
// (height) instead. An unchanged area costs one comparison per frame.
//
// On an object without a RectTransform it logs an error naming the object and removes the object.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/safe_area.h"
#include "engine/ui/rect_transform.h"

namespace game {

class UISafeArea : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> Panel;  // the object's own rectangle, found at creation
  engine::SafeRect LastSafeArea;             // pixels, origin bottom-left; (0, 0, 0, 0) before the first fit
  bool ConformX = true;                      // follow the safe area horizontally; set in the scene
  bool ConformY = true;                      // follow the safe area vertically; set in the scene

  // Applies the platform's safe area when it changed since the last time.
  void Refresh();
  // Applies `r` (pixels) for a screen of `screen` pixels: LastSafeArea becomes `r`, the anchors follow.
  void ApplySafeArea(engine::SafeRect r, glm::vec2 screen);

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
