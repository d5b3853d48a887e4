#include "engine/math/random.h"

#include <algorithm>

namespace engine {

// Uniform in [0, span) for 1 <= span <= 2^32, without modulo bias: outputs from the incomplete last
// block of `span` values are drawn again.
uint64_t RandomGenerator::Below(uint64_t span) {
  constexpr uint64_t kOutputs = uint64_t{1} << 32;  // mt19937 yields 32-bit values
  const uint64_t limit = kOutputs - kOutputs % span;
  uint64_t draw = 0;
  do {
    draw = generator_();
  } while (draw >= limit);
  return draw % span;
}

int RandomGenerator::Range(int min, int max) {
  if (max <= min) return min;
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(Below(span)));
}

float RandomGenerator::Range(float min, float max) {
  const double t = Value();
  const double value = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
  // Clamp so rounding to float never steps outside the bounds.
  const auto result = static_cast<float>(value);
  return std::clamp(result, std::min(min, max), std::max(min, max));
}

float RandomGenerator::Value() {
  // Dividing by the largest output (not 2^32) makes both 0 and 1 reachable.
  return static_cast<float>(static_cast<double>(generator_()) / static_cast<double>(std::mt19937::max()));
}

RandomGenerator& Random::Global() {
  static RandomGenerator generator{std::random_device{}()};
  return generator;
}

}  // namespace engine
