// CatmullRomPath: a uniform Catmull-Rom spline through a list of points, in full 3D.
//
// The curve passes through every point; between two neighbouring points (a span) its shape also takes
// the points before and after into account. At the two ends, where that neighbour is missing, a
// phantom point mirrors the second point through the first (2 * P0 - P1), and likewise at the end, so
// the curve leaves the first point heading towards the second and arrives at the last one heading
// away from the one before it.
//
// For travel at constant speed each span is cut into `resolution` straight pieces and their lengths are
// summed into a table; a distance along the path is found in the table and turned back into a point on
// the true curve (the pieces only measure, the points themselves always lie on the spline). A higher
// resolution gives a more even speed on tight bends; 10 is plenty for gentle paths.
#pragma once

#include <cstddef>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class CatmullRomPath {
 public:
  CatmullRomPath() = default;
  // A path through `points` in order. Fewer than two points make a path that stays at the one point
  // (or at the origin when empty). `resolution` (pieces per span) below 1 counts as 1.
  CatmullRomPath(std::vector<glm::vec3> points, int resolution);

  // Number of spans: points - 1 (0 for a path of fewer than two points).
  size_t SpanCount() const { return points_.size() < 2 ? 0 : points_.size() - 1; }
  // Length of the path as measured by the table (a little below the true arc length).
  float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  int Resolution() const { return resolution_; }

  // The point at spline parameter `u` in [0, SpanCount()] (clamped): span floor(u), at its fraction u - floor(u).
  glm::vec3 PointAtParameter(float u) const;
  // The point `fraction` (clamped to [0, 1]) of the way along the path by distance: constant speed.
  glm::vec3 PointAtDistance(float fraction) const;
  // The point `fraction` of the way when every span gets an equal share, whatever its length.
  glm::vec3 PointAtSpanShare(float fraction) const;

 private:
  std::vector<glm::vec3> points_;
  glm::vec3 startPhantom_{0.0f};
  glm::vec3 endPhantom_{0.0f};
  std::vector<float> lengths_;  // cumulative length at each table sample, SpanCount() * resolution_ + 1 of them
  int resolution_ = 1;
};

}  // namespace engine
