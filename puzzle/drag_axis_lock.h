// EDragAxisLock: which pointer movements turn the puzzle.
#pragma once

#include <cstdint>

namespace game {

enum class EDragAxisLock : int32_t {
  NONE = 0,  // every movement
  X = 1,     // horizontal only: turns about the world y axis
  Y = 2,     // vertical only: turns about the world x axis
  XY = 3,    // diagonal only
};

}  // namespace game
