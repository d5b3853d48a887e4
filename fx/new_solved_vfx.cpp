/*
 * Sets its flag before calling the base effect, so a second call returns without reaching it.
 */
#include "fx/new_solved_vfx.h"

#include "engine/assets/component_registry.h"

namespace game {

ENGINE_REGISTER_COMPONENT_DERIVED(NewSolvedVFX, VFXDisableAfterPlay);

void NewSolvedVFX::PlayVFX(bool /*destroyAfter*/) {
  if (isPlaying_) return;
  isPlaying_ = true;
  VFXDisableAfterPlay::PlayVFX();
}

}  // namespace game
