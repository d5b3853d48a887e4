#include "fx/vibration.h"

#include <utility>

namespace game {

bool Vibration::IsOn = true;

namespace {
std::function<void(int, int)>& Device() {
  static std::function<void(int, int)> device;
  return device;
}
int64_t count = 0;
}  // namespace

void Vibration::VibrateDefault() {
  if (!IsOn) return;
  ++count;
  if (Device()) Device()(kDefaultMilliseconds, kDefaultAmplitude);
}

void Vibration::SetDevice(std::function<void(int, int)> device) { Device() = std::move(device); }
int64_t Vibration::Count() { return count; }
void Vibration::ResetCount() { count = 0; }

}  // namespace game
