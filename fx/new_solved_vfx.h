// NewSolvedVFX: the effect on a gallery button whose puzzle was just solved.
//
// A VFXDisableAfterPlay that plays once: the first `PlayVFX` shows it (and it hides after its particle
// system's duration); every later call does nothing, since `IsPlaying` never goes back to false. The
// main scene controller therefore moves the scene's instance to the first new button and plays copies
// of it for the later ones; a copy starts with `IsPlaying` false.
#pragma once

#include "fx/vfx_disable_after_play.h"

namespace game {

class NewSolvedVFX : public VFXDisableAfterPlay {
 public:
  NewSolvedVFX() = default;
  // A copy has not played yet.
  NewSolvedVFX(const NewSolvedVFX& other) : VFXDisableAfterPlay(other) {}

  bool IsPlaying() const { return isPlaying_; }
  // Shows the effect the first time; `destroyAfter` has no effect.
  void PlayVFX(bool destroyAfter);

 private:
  bool isPlaying_ = false;
};

}  // namespace game
