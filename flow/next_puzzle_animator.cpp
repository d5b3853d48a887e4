/*
 * Moves one highlight between gallery buttons: SetNewActive takes the player off the remembered
 * button before it gives one to the next.
 */
#include "flow/next_puzzle_animator.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "fx/reduced_motion.h"
#include "ui/puzzle_button_view.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NextPuzzleAnimator, engine::Field("RAController", &NextPuzzleAnimator::RAController));

void NextPuzzleAnimator::SetNewActive(PuzzleButtonView* pbView) {
  if (PuzzleButtonView* previous = NextActiveButtonView.Get()) {
    // Removed at once, not later, so that choosing the same button again ends with one fresh
    // player instead of two.
    if (auto* player = previous->GetGameObject().GetComponent<engine::Animator>()) engine::DestroyImmediate(*player);
  }
  if (!pbView) return;
  NextActiveButtonView = pbView;
  // With reduced motion the next puzzle's tile does not breathe and wobble.
  if (ReducedMotion::IsOn) return;
  engine::Animator& player = pbView->GetGameObject().AddComponent<engine::Animator>();
  player.SetController(RAController.Get());
}

}  // namespace game
