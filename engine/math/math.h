// Scalar helpers shared by the engine and the game: clamping, interpolation, tolerant comparison and
// angle arithmetic in degrees.
//
// Angles follow the engine's conventions: degrees, and a rotation read back as Euler angles gives each
// angle in [0, 360). `WrapAngle360` produces that range; `DeltaAngle` gives the shortest signed turn
// between two such angles, which is what comparisons against a target orientation need.
#pragma once

namespace engine {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float DEG_TO_RAD = PI / 180.0f;
inline constexpr float RAD_TO_DEG = 180.0f / PI;

// `value` limited to [min, max]; `min` wins when the bounds are crossed.
float Clamp(float value, float min, float max);
// `value` limited to [0, 1].
float Clamp01(float value);
// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
// a + (b - a) * t, t not clamped.
float LerpUnclamped(float a, float b, float t);
// Where `value` lies between a and b as a fraction in [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);
// True when a and b differ by less than a relative 1e-6 or a few float epsilons, whichever is larger.
bool Approximately(float a, float b);
// `value` wrapped into [0, length) (length > 0). Never returns `length` itself, even after rounding.
float Repeat(float value, float length);
// Any angle in degrees mapped to [0, 360). -0 becomes 0, and a value that would round to 360 becomes 0.
float WrapAngle360(float degrees);
// Shortest signed turn from `current` to `target` in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

}  // namespace engine
