// Vibration: the game's static vibration switch and its one vibration pattern.
//
// `IsOn` is true when the app starts; the configuration manager sets it from the stored "VIBRATION"
// value at the end of its start-up and the settings panel flips it. `VibrateDefault()` gives one
// vibration of 80 ms at amplitude 5 (on the platform's 1..255 scale) when the switch is on, and nothing
// otherwise; `VibrateTick()` a light tick of 12 ms at amplitude 3 (the closeness feedback's steps). The vibration goes
// to the device registered for `IVibrationDevice` (core/interface_registry.h: a phone adapter, a test's recorder); with
// none registered it goes to the current engine's haptics service (engine/platform/haptics.h), which rumbles through
// SDL haptics where the device has a motor and otherwise only counts it.
#pragma once

namespace game {

// The device's haptics, as the game drives them.
class IVibrationDevice {
 public:
  virtual ~IVibrationDevice() = default;
  // One vibration of `milliseconds` at `amplitude` (1..255).
  virtual void Vibrate(int milliseconds, int amplitude) = 0;
};

class Vibration {
 public:
  static constexpr int kDefaultMilliseconds = 80;
  static constexpr int kDefaultAmplitude = 5;
  static constexpr int kTickMilliseconds = 12;
  static constexpr int kTickAmplitude = 3;

  // The switch; true at start.
  static bool IsOn;

  // One default vibration on the registered device when IsOn is true.
  static void VibrateDefault();
  // One light tick on the registered device when IsOn is true.
  static void VibrateTick();
};

}  // namespace game
