#include "authoring/triangle_raster.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

double Edge(const glm::dvec2& a, const glm::dvec2& b, double px, double py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Top-left rule for a triangle made counter-clockwise in (x right, y down) space: an edge owns the
// pixels exactly on it when it is a top edge (horizontal, going right) or a left edge (going up).
bool OwnsEdge(const glm::dvec2& a, const glm::dvec2& b) {
  const glm::dvec2 d = b - a;
  return (d.y == 0 && d.x > 0) || d.y < 0;
}

}  // namespace

bool CoversPixelCentre(const std::array<glm::dvec2, 3>& corners, double px, double py) {
  glm::dvec2 a = corners[0], b = corners[1], c = corners[2];
  const double area = Edge(a, b, c.x, c.y);
  if (area == 0) return false;
  if (area < 0) std::swap(b, c);
  const std::array<std::pair<glm::dvec2, glm::dvec2>, 3> edges{{{a, b}, {b, c}, {c, a}}};
  for (const auto& [from, to] : edges) {
    const double e = Edge(from, to, px, py);
    if (e < 0 || (e == 0 && !OwnsEdge(from, to))) return false;
  }
  return true;
}

Picture RasterizeTriangles(const std::vector<FlatTriangle>& triangles, int width, int height) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (const auto& triangle : triangles) {
    const engine::Color& c = triangle.color;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    ForEachCoveredPixel(triangle.corners, width, height, [&](int x, int y) {
      uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
      const float dstA = p[3] / 255.0f;
      const float outA = a + dstA * (1 - a);
      const float src[3] = {c.r, c.g, c.b};
      for (int ch = 0; ch < 3; ++ch) {
        const float dst = p[ch] / 255.0f;
        const float out = outA > 0 ? (std::clamp(src[ch], 0.0f, 1.0f) * a + dst * dstA * (1 - a)) / outA : 0.0f;
        p[ch] = static_cast<uint8_t>(std::lround(out * 255.0f));
      }
      p[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
    });
  }
  return picture;
}

}  // namespace game
