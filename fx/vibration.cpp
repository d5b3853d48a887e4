/*
 * Sends the fixed vibration to a registered device first, and to the engine's haptics otherwise.
 */
#include "fx/vibration.h"

#include "core/interface_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/haptics.h"

namespace game {

bool Vibration::IsOn = true;

void Vibration::VibrateDefault() {
  if (!IsOn) return;
  if (IVibrationDevice* device = Find<IVibrationDevice>()) {
    // With no current engine either, the call does nothing.
    device->Vibrate(kDefaultMilliseconds, kDefaultAmplitude);
  } else if (engine::Engine* engine = engine::Engine::Current()) {
    engine->Service<engine::Haptics>().Vibrate(kDefaultMilliseconds, kDefaultAmplitude);
  }
}

}  // namespace game
