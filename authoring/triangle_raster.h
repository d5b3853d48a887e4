// A small CPU rasteriser for flat-coloured triangles, for the authoring previews and their tests.
//
// The puzzle tools run without a display, so the preview of an assembled puzzle is drawn here rather than
// through GL: a pixel is covered when its centre lies inside a triangle (edges shared by two triangles
// cover each pixel once: top-left rule), and takes that triangle's colour, alpha-blended over what is
// there. Coordinates are in pixels, x right and y down; winding does not matter.
#pragma once

#include <algorithm>
#include <array>
#include <glm/vec2.hpp>
#include <vector>

#include "authoring/picture.h"
#include "engine/render/color.h"

namespace game {

struct FlatTriangle {
  std::array<glm::dvec2, 3> corners;  // pixels
  engine::Color color;
};

// Calls visit(x, y) for every pixel of a width x height picture whose centre the triangle covers.
template <typename Visit>
void ForEachCoveredPixel(const std::array<glm::dvec2, 3>& corners, int width, int height, Visit&& visit);

// A width x height picture, transparent black, with the triangles drawn in order.
Picture RasterizeTriangles(const std::vector<FlatTriangle>& triangles, int width, int height);

// Implementation of the template above.
bool CoversPixelCentre(const std::array<glm::dvec2, 3>& corners, double px, double py);
template <typename Visit>
void ForEachCoveredPixel(const std::array<glm::dvec2, 3>& corners, int width, int height, Visit&& visit) {
  double minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const auto& c : corners) {
    minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
  }
  // NOLINTBEGIN(bugprone-incorrect-roundings): a bound padded by a pixel; how halves round does not matter
  const int x0 = std::max(0, static_cast<int>(minX - 0.5) - 1),
            x1 = std::min(width - 1, static_cast<int>(maxX + 0.5) + 1);
  const int y0 = std::max(0, static_cast<int>(minY - 0.5) - 1),
            y1 = std::min(height - 1, static_cast<int>(maxY + 0.5) + 1);
  // NOLINTEND(bugprone-incorrect-roundings)
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      if (CoversPixelCentre(corners, x + 0.5, y + 0.5)) visit(x, y);
    }
  }
}

}  // namespace game
