// Uniform random numbers for game code, on the main thread.
//
// One std::mt19937 drives every call. It is seeded from std::random_device on first use, so runs
// differ by default; `InitState(seed)` makes a run repeatable (tests, replays). The mapping from the
// generator's 32-bit outputs to ranges is done here rather than with <random> distributions, whose
// algorithms differ between standard libraries: the same seed gives the same numbers everywhere.
// Not thread-safe: call it from the main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  // An integer in [min, max) (max excluded); min when max <= min.
  static int Range(int min, int max);
  // A float in [min, max], both ends included; reversed bounds give a value between them.
  static float Range(float min, float max);
  // A float in [0, 1], both ends included.
  static float Value();
  // Reseeds the generator: the same seed replays the same sequence.
  static void InitState(uint32_t seed);
};

}  // namespace engine
