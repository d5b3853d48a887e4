#include "flow/next_puzzle_animator.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(NextPuzzleAnimator, engine::Field("RAController", &NextPuzzleAnimator::RAController));

void NextPuzzleAnimator::SetNewActive(PuzzleButtonView* PBView) { (void)PBView; }

}  // namespace game
