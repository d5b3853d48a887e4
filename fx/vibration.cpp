#include "fx/vibration.h"

#include "core/interface_registry.h"

namespace game {

bool Vibration::IsOn = true;

void Vibration::VibrateDefault() {
  if (!IsOn) return;
  if (IVibrationDevice* device = Find<IVibrationDevice>()) device->Vibrate(kDefaultMilliseconds, kDefaultAmplitude);
}

}  // namespace game
