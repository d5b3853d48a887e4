/*
 * Both public calls end in one helper that tests the switch at the moment of the call, then sends
 * the pulse to the registered device or, without one, to the current engine's haptics; with
 * neither, nothing happens.
 */
#include "fx/vibration.h"

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/haptics.h"

namespace game {

bool Vibration::IsOn = true;

namespace {

void Play(int milliseconds, int amplitude) {
  if (!Vibration::IsOn) return;
  if (IVibrationDevice* device = Find<IVibrationDevice>()) {
    device->Vibrate(milliseconds, amplitude);
  } else if (engine::Engine* engine = engine::Engine::Current()) {
    engine->Service<engine::Haptics>().Vibrate(milliseconds, amplitude);
  }
}

}  // namespace

void Vibration::VibrateDefault() { Play(kDefaultMilliseconds, kDefaultAmplitude); }
void Vibration::VibrateTick() { Play(kTickMilliseconds, kTickAmplitude); }

}  // namespace game
