/*
 * Resizes the camera on its own object every frame so that the picture fills a set share of the
 * view's smaller side.
 */
#include "puzzle/puzzle_framing.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"

namespace game {

ENGINE_REGISTER_COMPONENT(PuzzleFraming, engine::Field("PictureSize", &PuzzleFraming::PictureSize),
                          engine::Field("Share", &PuzzleFraming::Share));

float PuzzleFraming::HalfHeightFor(float aspect) const {
  const float halfSmaller = PictureSize / std::max(Share, 0.01f) * 0.5f;
  // A narrow view is limited by width: a half size of 5 at aspect 0.5 becomes 10.
  return aspect < 1.0f && aspect > 0.0f ? halfSmaller / aspect : halfSmaller;
}

void PuzzleFraming::LateUpdate() {
  if (engine::Camera* camera = GetGameObject().GetComponent<engine::Camera>()) {
    camera->SetOrthographicSize(HalfHeightFor(camera->Aspect()));
  }
}

}  // namespace game
