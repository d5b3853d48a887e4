// Color: an RGBA colour with float channels in [0, 1] (linear values are not assumed anywhere; the
// renderer hands them to shaders as they are), and Color32, its 8-bit form used in vertex streams and
// images.
//
// `ParseHtmlColor` reads the HTML notations "#RGB", "#RRGGBB", "#RGBA", "#RRGGBBAA" (hex digits in either
// case) and the basic colour names ("red", "white" ...); anything else yields nothing.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
  explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

  constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
  Color32 ToColor32() const;
  bool operator==(const Color&) const = default;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }
};

// Component-wise interpolation, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
  Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;
};

std::optional<Color> ParseHtmlColor(std::string_view text);

}  // namespace engine
