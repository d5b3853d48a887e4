// SoundPlayer: where game code sends a sound to play, for as long as the sound manager does not exist.
//
// The sound manager lives with its scene. Code that plays a sound only when the sound manager exists
// (the puzzle's connect and success sounds) asks `SoundPlayer::Exists()` and then `PlaySound`. The sound
// manager, when it is built, implements ISoundPlayer and installs itself with `Install` while it lives;
// until then nothing is installed and `Exists()` is false, which is the game's behaviour without a
// sound manager (no sound, and no vibration at the end of a solve).
#pragma once

#include "fx/sound_type.h"

namespace game {

class ISoundPlayer {
 public:
  virtual ~ISoundPlayer() = default;
  // Plays a clip of `sound`: clip number `index`, or a random one for -1, after `delay` seconds.
  virtual void PlaySound(SoundType sound, int index, float delay) = 0;
};

class SoundPlayer {
 public:
  static bool Exists() { return player_ != nullptr; }
  // The installed player; only valid when Exists().
  static ISoundPlayer& Instance() { return *player_; }
  // Installs `player` (not owned); null uninstalls.
  static void Install(ISoundPlayer* player) { player_ = player; }

 private:
  static inline ISoundPlayer* player_ = nullptr;
};

}  // namespace game
