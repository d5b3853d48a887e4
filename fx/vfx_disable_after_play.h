// VFXDisableAfterPlay: a particle effect that hides itself once it has played.
//
// The effect's object stays hidden in the scene until `PlayVFX()` shows it. Each time it is shown, its
// particle system `MainPS` (set in the template) plays from the start, and after the system's `Duration`
// (its emission cycle) the object hides again (`DisableAfterPlayback()`). Without `MainPS` it stays shown
// until someone hides it. The main scene controller plays it when a puzzle's completion ends.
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
  engine::Routine DisableAfterRoutine(float seconds);
};

}  // namespace game
