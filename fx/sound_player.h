// ISoundPlayer: where game code below the sound manager sends a sound to play.
//
// The sound manager lives with its scene. Code that plays a sound only when the sound manager exists
// (the puzzle's connect and success sounds) asks `game::Find<ISoundPlayer>()` and plays through it when
// there is one. The sound manager implements ISoundPlayer and lists it in its AManager base, so it is
// found while it is the registered manager (core/interface_registry.h); without it nothing is found,
// which is the game's behaviour without a sound manager (no sound, and no vibration at the end of a
// solve).
#pragma once

#include "fx/sound_type.h"

namespace game {

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Plays a clip of `sound`: clip number `index`, or a random one for -1, after `delay` seconds.
  virtual void PlaySound(SoundType sound, int index, float delay) = 0;
};

}  // namespace game
