// Vibration: the game's static vibration switch and its one vibration pattern.
//
// `IsOn` is true when the app starts; the configuration manager sets it from the stored "VIBRATION"
// value at the end of its start-up and the settings panel flips it. `VibrateDefault()` gives one
// vibration of 80 ms at amplitude 5 (on the platform's 1..255 scale) when the switch is on, and nothing
// otherwise. The vibration itself goes to the device haptics hook installed with `SetDevice` (the
// platform layer installs SDL haptics; without a hook nothing vibrates); every vibration asked for is
// also counted, so tests and the desktop build can see that one happened.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

class Vibration {
 public:
  static constexpr int kDefaultMilliseconds = 80;
  static constexpr int kDefaultAmplitude = 5;

  // The switch; true at start.
  static bool IsOn;

  // One default vibration when IsOn is true.
  static void VibrateDefault();

  // The device hook: called with (milliseconds, amplitude 1..255). Empty: no device.
  static void SetDevice(std::function<void(int milliseconds, int amplitude)> device);
  // How many vibrations were given (switch on) since start or the last ResetCount.
  static int64_t Count();
  static void ResetCount();
};

}  // namespace game
