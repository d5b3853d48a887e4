#include "authoring/point_sampling.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>

namespace game {

namespace {

// A grid of accepted points for minimum-distance checks.
class PointGrid {
 public:
  PointGrid(const PixelBox& box, double cell) : box_(box), cell_(std::max(cell, 1e-3)) {
    cols_ = std::max(1, static_cast<int>(std::ceil(box.Width() / cell_)) + 1);
    rows_ = std::max(1, static_cast<int>(std::ceil(box.Height() / cell_)) + 1);
    cells_.resize(static_cast<size_t>(cols_) * rows_);
  }

  void Add(const glm::dvec2& p) { cells_[Index(p)].push_back(p); }

  // True when no point lies closer than `distance` (at most the cell size) to p.
  bool IsFree(const glm::dvec2& p, double distance) const {
    const int cx = Col(p), cy = Row(p);
    for (int y = std::max(0, cy - 1); y <= std::min(rows_ - 1, cy + 1); ++y) {
      for (int x = std::max(0, cx - 1); x <= std::min(cols_ - 1, cx + 1); ++x) {
        for (const auto& q : cells_[static_cast<size_t>(y) * cols_ + x]) {
          const glm::dvec2 d = p - q;
          if (d.x * d.x + d.y * d.y < distance * distance) return false;
        }
      }
    }
    return true;
  }

 private:
  int Col(const glm::dvec2& p) const { return std::clamp(static_cast<int>((p.x - box_.x0) / cell_), 0, cols_ - 1); }
  int Row(const glm::dvec2& p) const { return std::clamp(static_cast<int>((p.y - box_.y0) / cell_), 0, rows_ - 1); }
  size_t Index(const glm::dvec2& p) const { return static_cast<size_t>(Row(p)) * cols_ + Col(p); }

  PixelBox box_;
  double cell_;
  int cols_ = 1, rows_ = 1;
  std::vector<std::vector<glm::dvec2>> cells_;
};

// Gradient magnitude per pixel of the box (Sobel over premultiplied RGB and alpha, clamped at the box).
std::vector<float> EdgeStrength(const Picture& picture, const PixelBox& box) {
  const int w = box.Width(), h = box.Height();
  std::vector<float> channels(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.Pixel(box.x0 + x, box.y0 + y);
      const float a = p[3] / 255.0f;
      float* c = &channels[(static_cast<size_t>(y) * w + x) * 4];
      c[0] = p[0] / 255.0f * a;
      c[1] = p[1] / 255.0f * a;
      c[2] = p[2] / 255.0f * a;
      c[3] = a;
    }
  }
  auto at = [&](int x, int y, int ch) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return channels[(static_cast<size_t>(y) * w + x) * 4 + ch];
  };
  std::vector<float> strength(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int ch = 0; ch < 4; ++ch) {
        const float gx = at(x + 1, y - 1, ch) + 2 * at(x + 1, y, ch) + at(x + 1, y + 1, ch) - at(x - 1, y - 1, ch) -
                         2 * at(x - 1, y, ch) - at(x - 1, y + 1, ch);
        const float gy = at(x - 1, y + 1, ch) + 2 * at(x, y + 1, ch) + at(x + 1, y + 1, ch) - at(x - 1, y - 1, ch) -
                         2 * at(x, y - 1, ch) - at(x + 1, y - 1, ch);
        sum += gx * gx + gy * gy;
      }
      strength[static_cast<size_t>(y) * w + x] = std::sqrt(sum);
    }
  }
  return strength;
}

// Mean of `values` (w x h) over the square of side 2 * radius + 1 about each pixel, clipped at the
// border (a summed-area table).
std::vector<float> BoxMean(const std::vector<float>& values, int w, int h, int radius) {
  const auto stride = static_cast<size_t>(w) + 1;
  std::vector<double> sat(stride * (static_cast<size_t>(h) + 1), 0.0);
  for (int y = 0; y < h; ++y) {
    double row = 0;
    for (int x = 0; x < w; ++x) {
      row += values[static_cast<size_t>(y) * w + x];
      sat[(y + 1) * stride + x + 1] = sat[y * stride + x + 1] + row;
    }
  }
  std::vector<float> mean(values.size());
  for (int y = 0; y < h; ++y) {
    const int y0 = std::max(0, y - radius), y1 = std::min(h, y + radius + 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - radius), x1 = std::min(w, x + radius + 1);
      const double sum = sat[y1 * stride + x1] - sat[y0 * stride + x1] - sat[y1 * stride + x0] + sat[y0 * stride + x0];
      mean[static_cast<size_t>(y) * w + x] = static_cast<float>(sum / ((x1 - x0) * (y1 - y0)));
    }
  }
  return mean;
}

// Detail-adaptive edge spacing: the plain edge distance times (mean detail / local detail)^kDetailPower,
// kept within [kCloserLimit, kApartLimit]. Busy parts take points up to about three times closer; calm
// parts keep them further apart, at most 1.4 x the plain distance, which is 0.7 x the spacing, the fill
// grid's cell, so `PointGrid::IsFree` still sees every neighbour.
constexpr double kDetailPower = 0.75;
constexpr double kCloserLimit = 0.3;
constexpr double kApartLimit = 1.4;

}  // namespace

PixelBox VisibleBox(const Picture& picture, uint8_t alphaCutoff) {
  PixelBox box{picture.width, picture.height, 0, 0};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.Alpha(x, y) < alphaCutoff || picture.Alpha(x, y) == 0) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  }
  if (box.x1 <= box.x0 || box.y1 <= box.y0) return PixelBox{};
  return box;
}

std::vector<glm::dvec2> SamplePuzzlePoints(const Picture& picture, const PixelBox& box, const PointSamplingDesc& desc) {
  std::mt19937 rng(desc.seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double w = box.Width(), h = box.Height();
  const double area = w * h;
  const int target = std::max(2, desc.targetTriangles);
  // About two triangles per point: the spacing of an even spread of target / 2 points.
  const double spacing = std::sqrt(area / (target * 0.5));

  std::vector<glm::dvec2> points;
  // Border: corners, then evenly spaced points along each side.
  const int alongX = std::max(1, static_cast<int>(std::round(w / spacing)));
  const int alongY = std::max(1, static_cast<int>(std::round(h / spacing)));
  for (int i = 0; i < alongX; ++i) {
    const double x = box.x0 + w * i / alongX;
    points.push_back({x, static_cast<double>(box.y0)});
    points.push_back({x + w / alongX, static_cast<double>(box.y1)});
  }
  for (int i = 0; i < alongY; ++i) {
    const double y = box.y0 + h * i / alongY;
    points.push_back({static_cast<double>(box.x1), y});
    points.push_back({static_cast<double>(box.x0), y + h / alongY});
  }
  const int hull = static_cast<int>(points.size());
  const int inner = std::max(0, (target + 2 - hull) / 2);
  const int edgeTarget = static_cast<int>(std::round(inner * std::clamp(desc.edgeShare, 0.0f, 1.0f)));

  const double edgeDistance = spacing * 0.5;
  const double fillDistance = spacing * 0.7;
  PointGrid grid(box, fillDistance);
  for (const auto& p : points) grid.Add(p);
  // Inner points keep a margin from the border, so no sliver forms against it.
  const double margin = std::min(spacing * 0.35, std::min(w, h) * 0.25);
  auto insideMargin = [&](const glm::dvec2& p) {
    return p.x > box.x0 + margin && p.x < box.x1 - margin && p.y > box.y0 + margin && p.y < box.y1 - margin;
  };

  // Edge points: weighted sampling without replacement (key -log(u) / weight, smallest first).
  if (edgeTarget > 0) {
    std::vector<float> strength = EdgeStrength(picture, box);
    const bool adaptive = desc.detailGamma > 0;
    std::vector<float> detail;
    double meanDetail = 0;
    if (adaptive && desc.centreWeight > 0) {
      const int bw = box.Width(), bh = box.Height();
      const double sigma2 = 2.0 * std::pow((0.5 / 3.0) * std::hypot(bw, bh), 2.0);
      // The Gaussian is separable: exp(-(dx^2 + dy^2) / s) = exp(-dx^2 / s) * exp(-dy^2 / s).
      auto falloff = [sigma2](int count) {
        std::vector<double> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) values[i] = std::exp(-std::pow(i - count * 0.5, 2.0) / sigma2);
        return values;
      };
      const std::vector<double> centreX = falloff(bw), centreY = falloff(bh);
      for (int y = 0; y < bh; ++y) {
        const double weightY = desc.centreWeight * centreY[y];
        for (int x = 0; x < bw; ++x) {
          strength[static_cast<size_t>(y) * bw + x] *= static_cast<float>(1.0 + weightY * centreX[x]);
        }
      }
    }
    float maxStrength = 0;
    for (float s : strength) maxStrength = std::max(maxStrength, s);
    if (adaptive) {
      detail = BoxMean(strength, box.Width(), box.Height(), std::max(1, static_cast<int>(spacing * 0.5)));
      for (float d : detail) meanDetail += d;
      meanDetail /= static_cast<double>(std::max<size_t>(1, detail.size()));
    }
    std::vector<std::pair<double, int>> candidates;
    if (maxStrength > 0) {
      // Faint noise is ignored; the photo cut keeps fainter gradients, as it weighs them up.
      const float floor = maxStrength * (adaptive ? 0.04f : 0.1f);
      for (size_t i = 0; i < strength.size(); ++i) {
        if (strength[i] <= floor) continue;
        const double weight =
            adaptive ? std::pow(static_cast<double>(strength[i] / maxStrength), static_cast<double>(desc.detailGamma))
                     : static_cast<double>(strength[i]);
        candidates.push_back({-std::log(std::max(unit(rng), 1e-12)) / weight, static_cast<int>(i)});
      }
    }
    // Only the first few thousand keys are usually taken (of up to millions of candidates): they are put
    // in order a growing chunk at a time, which gives the order of a full sort, as the keys are distinct.
    size_t ordered = 0;
    auto orderUpTo = [&](size_t index) {
      while (index >= ordered && ordered < candidates.size()) {
        const size_t end = std::min(candidates.size(), ordered + std::max<size_t>(4096, ordered));
        const auto first = candidates.begin() + static_cast<std::ptrdiff_t>(ordered);
        const auto last = candidates.begin() + static_cast<std::ptrdiff_t>(end);
        if (last != candidates.end()) std::nth_element(first, last, candidates.end());
        std::sort(first, last);
        ordered = end;
      }
    };
    auto edgeDistanceAt = [&](int index) {
      if (!adaptive || meanDetail <= 0) return edgeDistance;
      const double local = std::max(1e-6, static_cast<double>(detail[static_cast<size_t>(index)]));
      return edgeDistance * std::clamp(std::pow(meanDetail / local, kDetailPower), kCloserLimit, kApartLimit);
    };
    int taken = 0;
    for (size_t index = 0; index < candidates.size() && taken < edgeTarget; ++index) {
      orderUpTo(index);
      const auto& candidate = candidates[index];
      const int bw = box.Width();
      // NOLINTBEGIN(bugprone-integer-division): the cell index's column and row in the box
      const glm::dvec2 p{box.x0 + candidate.second % bw + 0.25 + 0.5 * unit(rng),
                         box.y0 + candidate.second / bw + 0.25 + 0.5 * unit(rng)};
      // NOLINTEND(bugprone-integer-division)
      if (!insideMargin(p) || !grid.IsFree(p, edgeDistanceAt(candidate.second))) continue;
      grid.Add(p);
      points.push_back(p);
      ++taken;
    }
  }

  // Spread points for the rest.
  const int fillTarget = inner - (static_cast<int>(points.size()) - hull);
  int filled = 0;
  for (int attempt = 0; filled < fillTarget && attempt < fillTarget * 60 + 100; ++attempt) {
    const glm::dvec2 p{box.x0 + w * unit(rng), box.y0 + h * unit(rng)};
    if (!insideMargin(p) || !grid.IsFree(p, fillDistance)) continue;
    grid.Add(p);
    points.push_back(p);
    ++filled;
  }
  return points;
}

}  // namespace game
