// IPuzzleConfig: the configuration values the puzzle mechanics read.
//
// The puzzle asks the configuration manager for a handful of tuning values. The configuration manager
// implements this interface and lists it in its AManager base, so it is registered for it while it
// lives (core/interface_registry.h). The puzzle code reaches the values only through
// `GetPuzzleConfig()`: the registered configuration, or, without one (before the manager exists, in
// tests and tools), `DefaultPuzzleConfig`, which answers every getter with the value the manager gives
// when no settings are loaded, so the defaults live in one place.
#pragma once

#include <memory>

#include "settings/records/float_triple.h"
#include "settings/records/general_settings.h"

namespace game {

class IPuzzleConfig {
 public:
  virtual ~IPuzzleConfig() = default;
  // Mess time in seconds for a player with `lvlNum` solved puzzles (0 below 3 or without a curve).
  virtual float GetMessTime(int lvlNum) const = 0;
  // Mess angle in degrees still to be worked off at the start of an easy puzzle.
  virtual float GetMessDeltaAngle() const = 0;
  // Seconds between two solution checks.
  virtual float GetSolutionCheckFreq() const = 0;
  // Solution count used at the medium difficulty.
  virtual int GetNormalDifficultySolutionCount() const = 0;
  // A new copy of the default tolerances in degrees (x, y, z).
  virtual std::shared_ptr<FloatTriple> GetSolutionPrecision() const = 0;
  // Drag speed settings.
  virtual Drag GetDragSettings() const = 0;
  // A solve in fewer seconds than this is fast.
  virtual float GetFastSolutionSec() const = 0;
};

// The answers without settings.
class DefaultPuzzleConfig : public IPuzzleConfig {
 public:
  float GetMessTime(int lvlNum) const override;                        // 0
  float GetMessDeltaAngle() const override;                            // 30
  float GetSolutionCheckFreq() const override;                         // 1
  int GetNormalDifficultySolutionCount() const override;               // 0
  std::shared_ptr<FloatTriple> GetSolutionPrecision() const override;  // (5, 5, 10)
  Drag GetDragSettings() const override;                               // deltaCoef 10, maxSpeed 10, axisLock 0
  float GetFastSolutionSec() const override;                           // 5
};

// The registered configuration, or a DefaultPuzzleConfig when none is registered.
const IPuzzleConfig& GetPuzzleConfig();

}  // namespace game
