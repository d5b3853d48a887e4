/*
 * Turns the pixels under a triangle into one flat colour, with a sharpening step for the picture
 * beforehand and a contrast step for the finished colours. MakePuzzle runs them in that order: the
 * picture is sharpened once, each triangle is sampled from the result, then the colours are
 * stretched together, since the stretch needs the mean of the whole set. The functions hand
 * nothing to each other except through their arguments and results.
 */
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
  // Clearing keeps the capacity, so later triangles on the same thread rarely allocate; without it
  // the previous triangle's pixels would enter this median.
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
  // With no pixel centre covered, one sample at the centroid keeps `count` above zero for the
  // division below. The clamp needs a picture of at least 1 x 1.
  if (count == 0) {
    const glm::dvec2 c = (corners[0] + corners[1] + corners[2]) / 3.0;
    add(std::clamp(static_cast<int>(c.x), 0, picture.width - 1),
        std::clamp(static_cast<int>(c.y), 0, picture.height - 1));
  }
  // With a cutoff of 128, a triangle whose ten pixels include four opaque and six clear ones
  // averages 0.4, under 0.502, and gives nothing. The second test guards the division by
  // `alphaSum` when the cutoff is 0.
  if (alphaSum / count < alphaCutoff / 255.0 || alphaSum <= 0) return std::nullopt;
  float color[3];
  for (int ch = 0; ch < 3; ++ch) color[ch] = static_cast<float>(sum[ch] / alphaSum);
  if (withMedian && !channels[0].empty()) {
    for (int ch = 0; ch < 3; ++ch) {
      auto& values = channels[ch];
      // An even count takes the upper of the two middle values: 10, 20, 200, 210 gives 200.
      const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
      std::nth_element(values.begin(), middle, values.end());
      color[ch] = static_cast<float>(medianWeight * (*middle / 255.0) + (1.0 - medianWeight) * (sum[ch] / alphaSum));
    }
  }
  return engine::Color(color[0], color[1], color[2], 1.0f);
}

void StretchContrast(std::span<engine::Color> colors, float contrast) {
  if (contrast == 0 || colors.empty()) return;
  // The mean is complete before any colour changes. With mean 0.4 and contrast 0.5, a value of 0.6
  // becomes 0.4 + 0.2 x 1.5 = 0.7.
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

namespace {

// Box sums of `values` (w x h) over the square of side 2 * radius + 1 about each pixel, clipped at the
// border: running sums along each row, then down each column.
void BoxSums(const std::vector<float>& values, int w, int h, int radius, std::vector<float>& rows,
             std::vector<float>& out) {
  rows.resize(values.size());
  out.resize(values.size());
  for (int y = 0; y < h; ++y) {
    const float* in = &values[static_cast<size_t>(y) * w];
    float* row = &rows[static_cast<size_t>(y) * w];
    double sum = 0;
    // Preloads all but the last column of the first window; the loop adds that one at x = 0. With
    // radius 1, x = 0 sums columns 0 and 1, and x = 2 adds column 3 and drops column 0.
    for (int x = 0; x < std::min(w, radius); ++x) sum += in[x];
    for (int x = 0; x < w; ++x) {
      if (x + radius < w) sum += in[x + radius];
      if (x - radius - 1 >= 0) sum -= in[x - radius - 1];
      row[x] = static_cast<float>(sum);
    }
  }
  // One running sum per column lets whole rows enter and leave the window, so the cost per pixel
  // doesn't grow with the radius.
  std::vector<double> column(static_cast<size_t>(w), 0.0);
  auto addRow = [&](int y, double sign) {
    const float* row = &rows[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) column[x] += sign * row[x];
  };
  for (int y = 0; y < std::min(h, radius); ++y) addRow(y, 1.0);
  for (int y = 0; y < h; ++y) {
    if (y + radius < h) addRow(y + radius, 1.0);
    if (y - radius - 1 >= 0) addRow(y - radius - 1, -1.0);
    float* dst = &out[static_cast<size_t>(y) * w];
    for (int x = 0; x < w; ++x) dst[x] = static_cast<float>(column[x]);
  }
}

}  // namespace

Picture Sharpened(const Picture& picture, int radius, float amount) {
  const int w = picture.width, h = picture.height;
  const size_t n = static_cast<size_t>(w) * h;
  // The blur is alpha-weighted (box sum of colour x alpha over box sum of alpha): a pixel next to
  // transparent canvas averages the visible pixels only, so the picture's own border is not brightened.
  std::vector<float> values(n), rows, alphaSums, sums;
  for (size_t i = 0; i < n; ++i) values[i] = picture.rgba[i * 4 + 3];
  BoxSums(values, w, h, radius, rows, alphaSums);
  // Starting from a copy carries over alpha and the pixels skipped below.
  Picture out = picture;
  for (int ch = 0; ch < 3; ++ch) {
    for (size_t i = 0; i < n; ++i) values[i] = static_cast<float>(picture.rgba[i * 4 + ch]) * picture.rgba[i * 4 + 3];
    BoxSums(values, w, h, radius, rows, sums);
    for (size_t i = 0; i < n; ++i) {
      // No visible pixel in the window means no blur to compare with, and a division by zero.
      if (alphaSums[i] <= 0) continue;
      const double value = picture.rgba[i * 4 + ch];
      const double blur = static_cast<double>(sums[i]) / alphaSums[i];
      // A value of 200 over a blur of 160 with amount 0.5 becomes 220.
      const double sharp = std::clamp(value + amount * (value - blur), 0.0, 255.0);
      out.rgba[i * 4 + ch] = static_cast<uint8_t>(sharp + 0.5);  // NOLINT(bugprone-incorrect-roundings): 0..255
    }
  }
  return out;
}

}  // namespace game
