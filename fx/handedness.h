// Handedness: the player's hand for the puzzle screen's controls.
//
// `IsLeftHanded` is false when the app starts; the configuration manager sets it from the stored
// "LEFT_HANDED" (2 left, 1 right, right when absent) and the settings panel flips and stores it. The
// puzzle screen (flow/puzzle_screen_layout.h) mirrors its buttons while it is set.
#pragma once

#include <cstdint>

namespace game {

class Handedness {
 public:
  static constexpr const char* LEFT_HANDED = "LEFT_HANDED";
  static constexpr int kLeft = 2;
  static constexpr int kRight = 1;

  static bool IsLeftHanded;

  // The switch's state for a stored value (0 when absent).
  static bool FromStored(int64_t stored) { return stored == kLeft; }
};

}  // namespace game
