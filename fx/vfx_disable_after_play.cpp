#include "fx/vfx_disable_after_play.h"

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VFXDisableAfterPlay, engine::Field("MainPS", &VFXDisableAfterPlay::MainPS));

void VFXDisableAfterPlay::PlayVFX() { GetGameObject().SetActive(true); }

void VFXDisableAfterPlay::DisableAfterPlayback() { GetGameObject().SetActive(false); }

void VFXDisableAfterPlay::OnEnable() {
  engine::ParticleSystem* system = MainPS.Get();
  if (!system) return;
  // A particle system plays by itself only the first time it is shown; every showing replays it.
  system->Stop(true);
  system->Play();
  StartRoutine(DisableAfterRoutine(system->Duration));
}

engine::Routine VFXDisableAfterPlay::DisableAfterRoutine(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  DisableAfterPlayback();
}

}  // namespace game
