// SoundType: the kinds of sound the game plays, each with its own list of interchangeable clips.
// Value 3 is not used; a value without a clip list plays nothing.
#pragma once

#include <cstdint>

namespace game {

enum class SoundType : int32_t {
  BTN_CLICK = 0,
  PUZZLE_SUCCESS = 1,
  PUZZLE_CONNECT = 2,
  GALLERY_CLICK = 4,
  ADD_TO_GALLERY = 5,
  UI_EXCL_VOICE = 6,
};

}  // namespace game
