// PuzzleFraming: sizes the puzzle camera's view so that the picture fills a set share of the view's
// smaller side, whatever the window's shape.
//
// The pictures are `PictureSize` world units along their longer side, centred on the origin. Each frame
// (before drawing) the orthographic camera on the same object gets the half height that makes the
// smaller of the view's width and height `PictureSize / Share`: in a portrait window the width bounds
// the picture (a 9:20 phone leaves the same side margins as a 9:16 one), in a landscape window the
// height does (the picture does not shrink to a strip in the middle). So a picture never touches the
// sides, and the space left over goes to the longer side, where the interface sits.
#pragma once

#include "engine/core/component.h"

namespace game {

class PuzzleFraming : public engine::Component {
 public:
  float PictureSize = 4.0f;  // world units of a picture's longer side
  float Share = 0.72f;       // share of the view's smaller side the picture takes

  // The orthographic half height for a view of `aspect` (width / height).
  float HalfHeightFor(float aspect) const;

 protected:
  void LateUpdate() override;
};

}  // namespace game
