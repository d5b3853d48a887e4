/*
 * Evaluates the spline and keeps a table of cumulative lengths that turns a distance into a spline
 * parameter. The constructor sets the points and phantoms before it fills the table, because it
 * samples the curve through PointAtParameter. The distance and span-share lookups convert their
 * fraction to a parameter and use that same method, so span choice and end handling stay in one
 * place.
 */
#include "engine/tween/catmull_rom_path.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

namespace engine {

namespace {

glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3, float t) {
  // At t = 0 this gives p1; at t = 1 the p0 and p3 terms cancel and leave p2, so neighbouring
  // spans meet.
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

}  // namespace

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
  if (points_.size() < 2) return;
  startPhantom_ = 2.0f * points_[0] - points_[1];
  endPhantom_ = 2.0f * points_[points_.size() - 1] - points_[points_.size() - 2];

  const size_t samples = SpanCount() * static_cast<size_t>(resolution_);
  lengths_.reserve(samples + 1);
  lengths_.push_back(0.0f);
  glm::vec3 previous = points_[0];
  float total = 0.0f;
  for (size_t i = 1; i <= samples; ++i) {
    // Computed from i instead of added up, so rounding does not build up: at resolution 10, sample
    // 25 is u = 2.5.
    const glm::vec3 point = PointAtParameter(static_cast<float>(i) / static_cast<float>(resolution_));
    total += glm::length(point - previous);
    lengths_.push_back(total);
    previous = point;
  }
}

glm::vec3 CatmullRomPath::PointAtParameter(float u) const {
  if (points_.empty()) return glm::vec3(0.0f);
  const size_t spans = SpanCount();
  // The negated test also catches NaN, which must not reach the cast to size_t below.
  if (spans == 0 || !(u > 0.0f)) return points_[0];
  if (u >= static_cast<float>(spans)) return points_.back();
  const size_t span = std::min(static_cast<size_t>(u), spans - 1);
  const float t = u - static_cast<float>(span);
  // With four points, u = 1.25 is span 1 at t = 0.25, between points 1 and 2 with points 0 and 3
  // as neighbours.
  const glm::vec3& p0 = span == 0 ? startPhantom_ : points_[span - 1];
  const glm::vec3& p3 = span + 2 < points_.size() ? points_[span + 2] : endPhantom_;
  return CatmullRom(p0, points_[span], points_[span + 1], p3, t);
}

glm::vec3 CatmullRomPath::PointAtDistance(float fraction) const {
  if (SpanCount() == 0) return PointAtParameter(0.0f);
  const float total = Length();
  if (!(total > 0.0f)) return PointAtSpanShare(fraction);  // every point in one place
  const float distance = std::clamp(fraction, 0.0f, 1.0f) * total;
  // The first sample at or beyond `distance`, and the one before it.
  auto it = std::lower_bound(lengths_.begin(), lengths_.end(), distance);
  // Distance 0 lands here; going on would make k wrap below zero.
  if (it == lengths_.begin()) return points_[0];
  if (it == lengths_.end()) return points_.back();
  const size_t k = static_cast<size_t>(it - lengths_.begin()) - 1;
  const float pieceLength = lengths_[k + 1] - lengths_[k];
  // For a table starting 0, 2, 6 and distance 3, k is 1 and `within` is (3 - 2) / 4 = 0.25; at
  // resolution 10 that is u = 0.125.
  const float within = pieceLength > 0.0f ? (distance - lengths_[k]) / pieceLength : 0.0f;
  return PointAtParameter((static_cast<float>(k) + within) / static_cast<float>(resolution_));
}

glm::vec3 CatmullRomPath::PointAtSpanShare(float fraction) const {
  return PointAtParameter(std::clamp(fraction, 0.0f, 1.0f) * static_cast<float>(SpanCount()));
}

}  // namespace engine
