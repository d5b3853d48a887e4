#include "authoring/piece_color.h"

#include <algorithm>
#include <cmath>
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

Picture Sharpened(const Picture& picture, int radius, float amount) {
  const int w = picture.width, h = picture.height;
  const auto stride = static_cast<size_t>(w) + 1;
  // Summed-area tables of alpha and of each alpha-weighted channel: the blur of a pixel next to
  // transparent canvas averages the visible pixels only, so the picture's own border is not brightened.
  std::array<std::vector<double>, 4> sat;
  for (auto& table : sat) table.assign(stride * (static_cast<size_t>(h) + 1), 0.0);
  for (int y = 0; y < h; ++y) {
    double row[4] = {0, 0, 0, 0};
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.Pixel(x, y);
      for (int ch = 0; ch < 3; ++ch) row[ch] += static_cast<double>(p[ch]) * p[3];
      row[3] += p[3];
      for (int k = 0; k < 4; ++k) sat[k][(y + 1) * stride + x + 1] = sat[k][y * stride + x + 1] + row[k];
    }
  }
  auto boxSum = [&](int k, int x0, int y0, int x1, int y1) {
    return sat[k][y1 * stride + x1] - sat[k][y0 * stride + x1] - sat[k][y1 * stride + x0] + sat[k][y0 * stride + x0];
  };
  Picture out = picture;
  for (int y = 0; y < h; ++y) {
    const int y0 = std::max(0, y - radius), y1 = std::min(h, y + radius + 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - radius), x1 = std::min(w, x + radius + 1);
      const double alpha = boxSum(3, x0, y0, x1, y1);
      if (alpha <= 0) continue;
      uint8_t* q = &out.rgba[(static_cast<size_t>(y) * w + x) * 4];
      for (int ch = 0; ch < 3; ++ch) {
        const double value = q[ch];
        const double blur = boxSum(ch, x0, y0, x1, y1) / alpha;
        q[ch] = static_cast<uint8_t>(std::clamp(std::lround(value + amount * (value - blur)), 0L, 255L));
      }
    }
  }
  return out;
}

}  // namespace game
