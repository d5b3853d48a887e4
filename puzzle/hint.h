// Hint: shows the player's nearness to the solution on the puzzle screen's hint slider.
//
// When enabled it takes the root manager's current puzzle (once per enabling); each frame after that the
// slider shows the puzzle's solution progress (0..1). Disabling forgets the puzzle, so the next enabling
// takes the puzzle current at that time. What a granted hint does to the puzzle is
// `Prismora::OnHintAdComplete` and `Prismora::LockAxisForHint`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"

namespace game {

class Prismora;

class Hint : public engine::Component {
 public:
  engine::Ref<engine::Slider> HintSlider;  // set in the screen's template
  bool IsInitialized = false;
  engine::Ref<game::Prismora> Puzzle;  // the current puzzle

  void Initialize();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
};

}  // namespace game
