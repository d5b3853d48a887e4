#include "fx/vfx_disable_after_play.h"

#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "fx/reduced_motion.h"

namespace game {

ENGINE_REGISTER_COMPONENT(VFXDisableAfterPlay, engine::Field("MainPS", &VFXDisableAfterPlay::MainPS));

void VFXDisableAfterPlay::PlayVFX() { GetGameObject().SetActive(true); }

void VFXDisableAfterPlay::DisableAfterPlayback() { GetGameObject().SetActive(false); }

void VFXDisableAfterPlay::OnEnable() {
  // With reduced motion a burst that plays by itself as it shows is stopped and cleared at once.
  if (ReducedMotion::IsOn) {
    for (engine::ParticleSystem* system : GetComponentsInChildren<engine::ParticleSystem>()) system->Stop(true);
  }
  if (MainPS) StartRoutine(PlayRoutine());
}

engine::Routine VFXDisableAfterPlay::PlayRoutine() {
  // A particle system plays by itself only the first time it is shown. From the next frame, when every
  // system below the effect has been enabled, each showing replays them all from the start.
  co_await engine::NextFrame{};
  engine::ParticleSystem* main = MainPS.Get();
  if (!main) co_return;
  for (engine::ParticleSystem* system : GetComponentsInChildren<engine::ParticleSystem>()) {
    system->Stop(true);
    if (!ReducedMotion::IsOn) system->Play();  // no bursts with reduced motion; the effect keeps its time
  }
  if (!main->IsPlaying() && !ReducedMotion::IsOn) main->Play();  // MainPS may sit outside the effect's own subtree
  co_await engine::WaitForSeconds{main->Duration};
  DisableAfterPlayback();
}

}  // namespace game
