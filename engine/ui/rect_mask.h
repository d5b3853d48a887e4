// RectMask: clips the drawing of everything below it to its rectangle (a scissor rectangle on the GPU)
// and ignores pointer hits outside it. Nested masks clip to their intersection. The mask's own graphic,
// if any, is drawn normally. Masks work on screen-aligned rectangles: a rotated mask clips to its
// bounding box.
#pragma once

#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {
 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace engine
