#include "authoring/piece_color.h"

#include <algorithm>
#include <vector>

#include "authoring/triangle_raster.h"

namespace game {

std::optional<engine::Color> PieceColor(const Picture& picture, const std::array<glm::dvec2, 3>& corners,
                                        uint8_t alphaCutoff, float medianWeight) {
  const bool withMedian = medianWeight > 0;
  double sum[3] = {0, 0, 0};
  double alphaSum = 0;
  int count = 0;
  // The visible pixels' channels, for the median (reused: a cut asks for thousands of triangles).
  thread_local std::array<std::vector<uint8_t>, 3> channels;
  for (auto& values : channels) values.clear();
  auto add = [&](int x, int y) {
    const uint8_t* p = picture.Pixel(x, y);
    const double a = p[3] / 255.0;
    for (int ch = 0; ch < 3; ++ch) sum[ch] += p[ch] / 255.0 * a;
    if (withMedian && p[3] >= alphaCutoff) {
      for (int ch = 0; ch < 3; ++ch) channels[ch].push_back(p[ch]);
    }
    alphaSum += a;
    ++count;
  };
  ForEachCoveredPixel(corners, picture.width, picture.height, add);
  if (count == 0) {
    const glm::dvec2 c = (corners[0] + corners[1] + corners[2]) / 3.0;
    add(std::clamp(static_cast<int>(c.x), 0, picture.width - 1),
        std::clamp(static_cast<int>(c.y), 0, picture.height - 1));
  }
  if (alphaSum / count < alphaCutoff / 255.0 || alphaSum <= 0) return std::nullopt;
  float color[3];
  for (int ch = 0; ch < 3; ++ch) color[ch] = static_cast<float>(sum[ch] / alphaSum);
  if (withMedian && !channels[0].empty()) {
    for (int ch = 0; ch < 3; ++ch) {
      auto& values = channels[ch];
      const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
      std::nth_element(values.begin(), middle, values.end());
      color[ch] = static_cast<float>(medianWeight * (*middle / 255.0) + (1.0 - medianWeight) * (sum[ch] / alphaSum));
    }
  }
  return engine::Color(color[0], color[1], color[2], 1.0f);
}

void StretchContrast(std::span<engine::Color> colors, float contrast) {
  if (contrast == 0 || colors.empty()) return;
  double mean[3] = {0, 0, 0};
  for (const auto& c : colors) mean[0] += c.r, mean[1] += c.g, mean[2] += c.b;
  for (double& m : mean) m /= static_cast<double>(colors.size());
  const double k = 1.0 + contrast;
  auto stretched = [k](float value, double about) {
    return static_cast<float>(std::clamp(about + (value - about) * k, 0.0, 1.0));
  };
  for (auto& c : colors) {
    c.r = stretched(c.r, mean[0]);
    c.g = stretched(c.g, mean[1]);
    c.b = stretched(c.b, mean[2]);
  }
}

}  // namespace game
