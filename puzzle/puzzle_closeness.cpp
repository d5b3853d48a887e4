/*
 * Reduces a rotation to a tilt and a roll error, joins them into one closeness value, and turns
 * changes of that value into single band crossings. The two rotation functions keep no state;
 * ClosenessSteps remembers just its current band between calls.
 */
#include "puzzle/puzzle_closeness.h"

#include <algorithm>
#include <cmath>

#include "engine/math/euler.h"

namespace game {

namespace {

constexpr float kRad2Deg = 57.2957795f;

// z of the picture's normal in world space: 1 facing the camera, -1 facing away.
float NormalZ(const glm::quat& rotation) { return (rotation * glm::vec3(0.0f, 0.0f, 1.0f)).z; }

int BandOf(float closeness) {
  // A closeness of exactly 1 would give band 5, so it is clamped into the last band, 4.
  return std::clamp(static_cast<int>(closeness * ClosenessSteps::kSteps), 0, ClosenessSteps::kSteps - 1);
}

}  // namespace

float ClosenessOf(const glm::quat& rotation, int solutionCount) {
  // Rounding can push the normal's z slightly past 1, where acos would return NaN.
  const float tilt = std::acos(std::clamp(NormalZ(rotation), -1.0f, 1.0f)) * kRad2Deg;
  float roll = 0.0f;
  if (solutionCount > 0) {
    const float step = 360.0f / static_cast<float>(solutionCount);
    const float r = std::fmod(engine::EulerAngles(rotation).z, step);
    // For N = 4 and z = 350 the remainder is 80, so the nearest solution is 10 degrees away. With
    // a tilt of 12 the error is sqrt(144 + 25) = 13 and the closeness about 0.86.
    roll = std::min(r, step - r);
  }
  const float error = std::sqrt(tilt * tilt + 0.25f * roll * roll);
  return std::clamp(1.0f - error / kClosenessFarDegrees, 0.0f, 1.0f);
}

float BackViewOf(const glm::quat& rotation) {
  // Smoothstep from +0.1 (about 6 degrees before edge-on) down to -0.1.
  const float t = std::clamp((0.1f - NormalZ(rotation)) / 0.2f, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

void ClosenessSteps::Reset(float closeness) { band_ = BandOf(closeness); }

bool ClosenessSteps::Update(float closeness) {
  // Without an earlier Reset, the first value only sets the band and reports nothing.
  if (band_ < 0) {
    Reset(closeness);
    return false;
  }
  const float width = 1.0f / kSteps;
  // Band 2 covers 0.4 to 0.6 but is kept from 0.37 to 0.63.
  const float low = static_cast<float>(band_) * width - kMargin;
  const float high = static_cast<float>(band_ + 1) * width + kMargin;
  if (closeness >= low && closeness <= high) return false;
  const int band = BandOf(closeness);
  if (band == band_) return false;
  band_ = band;
  return true;
}

}  // namespace game
