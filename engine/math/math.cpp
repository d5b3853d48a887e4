#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  const float tolerance = std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
  return std::fabs(b - a) < tolerance;
}

float Repeat(float value, float length) {
  // Work in double so large or slightly negative inputs do not lose the fraction, then guard the
  // rounding back to float: -1e-9 wraps to length - 1e-9, which as a float is exactly `length`.
  double r = std::fmod(static_cast<double>(value), static_cast<double>(length));
  if (r < 0.0) r += length;
  auto result = static_cast<float>(r);
  if (result >= length) result = 0.0f;
  return result + 0.0f;  // turns -0 into +0
}

float WrapAngle360(float degrees) { return Repeat(degrees, 360.0f); }

float DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

}  // namespace engine
