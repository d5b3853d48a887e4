// IMainScene: the main scene controller (flow/main_scene_controller.h), as the interface shell sees it.
// The controller implements it and is registered for it while it lives (core/interface_registry.h);
// with none registered (another scene, tests of a panel alone) there is no tutorial and no effect.
#pragma once

namespace engine {
class Transform;
}

namespace game {

class IMainScene {
 public:
  virtual ~IMainScene() = default;
  // True while the tutorial runs: the menu stays hidden under closing panels.
  virtual bool TutorialInProgress() const = 0;
  // Plays the effect for a newly solved puzzle on the gallery button at `puzzleButtonTransform`.
  virtual void PlayNewSolvedVFX(engine::Transform& puzzleButtonTransform) = 0;
};

}  // namespace game
