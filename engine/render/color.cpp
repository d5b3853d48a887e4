/*
 * Converts colours between float channels, bytes and HTML text, and blends them. ParseHtmlColor
 * takes text starting with '#' as hex digits and looks up everything else in a table of names. Hex
 * input is gathered as whole numbers from 0 to 255 and divided by 255 only at the end, so short
 * and long notations share one last step.
 */
#include "engine/render/color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Clamping comes first so that the rounded value fits a byte: 1.5 gives 255, and 0.5 gives 127.5,
// rounded to 128.
uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Folds ASCII letters only, so matching does not depend on the locale.
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

Color32 Color::ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

Color Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::optional<Color> ParseHtmlColor(std::string_view text) {
  static const std::array<std::pair<std::string_view, Color>, 12> kNames = {{
      {"red", {1, 0, 0, 1}},
      {"cyan", {0, 1, 1, 1}},
      {"blue", {0, 0, 1, 1}},
      {"darkblue", {0, 0, 0.627451f, 1}},
      {"lightblue", {0.678431f, 0.847059f, 0.901961f, 1}},
      {"purple", {0.501961f, 0, 0.501961f, 1}},
      {"yellow", {1, 1, 0, 1}},
      {"lime", {0, 1, 0, 1}},
      {"white", {1, 1, 1, 1}},
      {"black", {0, 0, 0, 1}},
      {"grey", {0.501961f, 0.501961f, 0.501961f, 1}},
      {"green", {0, 0.501961f, 0, 1}},
  }};
  if (text.empty()) return std::nullopt;
  if (text.front() != '#') {
    for (const auto& [name, color] : kNames) {
      if (EqualsIgnoreCase(name, text)) return color;
    }
    return std::nullopt;
  }
  std::string_view digits = text.substr(1);
  const size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  // Signed values leave room for the -1 that HexValue returns for a character that is not a hex
  // digit.
  std::array<int, 8> values{};
  for (size_t i = 0; i < n; ++i) {
    values[i] = HexValue(digits[i]);
    if (values[i] < 0) return std::nullopt;
  }
  // Alpha starts at 255, so notations with three or six digits come out opaque.
  std::array<int, 4> channels = {0, 0, 0, 255};
  if (n <= 4) {
    // Multiplying by 17 repeats the digit: 8 becomes 136, the same as "88", and f becomes 255.
    for (size_t i = 0; i < n; ++i) channels[i] = values[i] * 17;
  } else {
    for (size_t i = 0; i < n / 2; ++i) channels[i] = values[2 * i] * 16 + values[2 * i + 1];
  }
  return Color{channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, channels[3] / 255.0f};
}

}  // namespace engine
