// ReducedMotion: the player's switch for less movement on screen.
//
// While it is on, effects move as little as they can and fade where they would fly: the puzzle appears
// in its start pose instead of spinning into it, a gallery button does not fly toward the puzzle (the
// loader's fade covers the change), pop-ups fade in without their punch, the next puzzle's tile does not
// breathe and wobble, and particle bursts do not play. The rest of each effect (fades, sounds, timing) is unchanged, so
// the game flows the same.
//
// `IsOn` is false when the app starts; the configuration manager sets it from the stored
// "REDUCED_MOTION" (2 on, 1 off, off when absent) and the settings panel flips and stores it.
#pragma once

#include <cstdint>

namespace game {

class ReducedMotion {
 public:
  static constexpr const char* REDUCED_MOTION = "REDUCED_MOTION";
  static constexpr int kOn = 2;
  static constexpr int kOff = 1;

  static bool IsOn;

  // The switch's state for a stored value (0 when absent).
  static bool FromStored(int64_t stored) { return stored == kOn; }
};

}  // namespace game
