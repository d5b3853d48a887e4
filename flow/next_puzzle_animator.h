// NextPuzzleAnimator: makes the gallery button of the next puzzle to play stand out. The highlight is an
// animation player added to the button's object, playing the scene's `RAController`; moving the highlight
// to another button (or to none) removes the old player, which puts the old button back as it was.
#pragma once

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "ui/puzzle_button_view.h"

namespace game {

class NextPuzzleAnimator : public engine::Component {
 public:
  engine::Ref<PuzzleButtonView> NextActiveButtonView;     // the button that carries the highlight
  engine::Ref<engine::AnimationController> RAController;  // set in the scene

  void SetNewActive(PuzzleButtonView* pbView);
};

}  // namespace game
