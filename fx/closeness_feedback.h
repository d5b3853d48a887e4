// ClosenessFeedback: the warmer-and-colder switch and how strongly each difficulty shows it.
//
// While a puzzle is played its pieces' colours say how close the picture is to a solution: muted and a
// little dim when far, their own colours at the solution (the pieces' shader, "_Closeness" and
// "_ClosenessStrength"), and a light haptic tick (Vibration::VibrateTick, under the vibration switch
// too) whenever the closeness crosses into another of its bands (puzzle/puzzle_closeness.h). It only
// ever shows how close, never which way.
//
// `IsOn` is true when the app starts; the configuration manager sets it from the stored
// "CLOSENESS_FEEDBACK" (2 on, 1 off, on when absent) and the settings panel flips and stores it.
#pragma once

#include <cstdint>

namespace game {

class ClosenessFeedback {
 public:
  static constexpr const char* CLOSENESS_FEEDBACK = "CLOSENESS_FEEDBACK";
  static constexpr int kOn = 2;
  static constexpr int kOff = 1;

  // The switch; true at start.
  static bool IsOn;

  // The feedback's strength (0 .. 1) for a difficulty (0 easy, 1 medium, 2 hard): full at easy and
  // medium, half at hard; 0 while the switch is off.
  static float Strength(uint8_t difficulty);
  // The switch's state for a stored value (0 when absent).
  static bool FromStored(int64_t stored) { return stored != kOff; }
};

}  // namespace game
