// VFXDisableAfterPlay: a particle effect that hides itself once it has played.
//
// The effect's object stays hidden in the scene until `PlayVFX()` shows it. Each time it is shown, its
// particle systems (`MainPS`, set in the template, and those below the effect) play from the start (from
// the frame after it was shown), and after `MainPS`'s `Duration` (its emission cycle) the object hides
// again (`DisableAfterPlayback()`).
// Without `MainPS` it stays shown until someone hides it. The main scene controller plays it when a puzzle's completion
// ends.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"

namespace game {

class VFXDisableAfterPlay : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> MainPS;  // set in the template; its duration is waited for

  // Shows the effect's object.
  void PlayVFX();
  // Hides it again.
  void DisableAfterPlayback();

 protected:
  void OnEnable() override;

 private:
  engine::Routine PlayRoutine();
};

}  // namespace game
