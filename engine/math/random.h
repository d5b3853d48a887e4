// Uniform random numbers: `RandomGenerator`, a generator of its own for code that must not share one
// (a puzzle cut on a worker thread), and `Random`, the game's one generator, on the main thread.
//
// Each generator is a std::mt19937. `Random`'s is seeded from std::random_device on first use, so runs
// differ by default; `InitState(seed)` makes a run repeatable (tests, replays). The mapping from the
// generator's 32-bit outputs to ranges is done here rather than with <random> distributions, whose
// algorithms differ between standard libraries: the same seed gives the same numbers everywhere, and a
// `RandomGenerator` with a seed gives exactly what `Random` gives after `InitState` with that seed.
// A RandomGenerator is used by one thread at a time; `Random` is not thread-safe: call it from the main
// thread only.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed) : generator_(seed) {}
  // An integer in [min, max) (max excluded); min when max <= min.
  int Range(int min, int max);
  // A float in [min, max], both ends included; reversed bounds give a value between them.
  float Range(float min, float max);
  // A float in [0, 1], both ends included.
  float Value();
  // Reseeds the generator: the same seed replays the same sequence.
  void Seed(uint32_t seed) { generator_.seed(seed); }

 private:
  uint64_t Below(uint64_t span);
  std::mt19937 generator_;
};

class Random {
 public:
  static int Range(int min, int max) { return Global().Range(min, max); }
  static float Range(float min, float max) { return Global().Range(min, max); }
  static float Value() { return Global().Value(); }
  static void InitState(uint32_t seed) { Global().Seed(seed); }
  // The game's generator itself (main thread only).
  static RandomGenerator& Global();
};

}  // namespace engine
