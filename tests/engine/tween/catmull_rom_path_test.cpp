#include "engine/tween/catmull_rom_path.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using engine::CatmullRomPath;

namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Arc length between two parameters, by fine sampling of the true curve.
float ArcLength(const CatmullRomPath& path, float from, float to) {
  constexpr int STEPS = 4000;
  float length = 0;
  glm::vec3 previous = path.PointAtParameter(from);
  for (int i = 1; i <= STEPS; ++i) {
    const glm::vec3 point = path.PointAtParameter(from + (to - from) * static_cast<float>(i) / STEPS);
    length += glm::length(point - previous);
    previous = point;
  }
  return length;
}

}  // namespace

TEST(CatmullRomPath, PassesThroughEveryPointAndStaysInItsPlane) {
  const std::vector<glm::vec3> points = {{0, 0, -1410}, {40, 300, -1410}, {0, 0, -1410}, {-200, 50, -1410}};
  CatmullRomPath path(points, 10);
  ASSERT_EQ(path.SpanCount(), 3u);
  for (size_t i = 0; i < points.size(); ++i) ExpectNear(path.PointAtParameter(static_cast<float>(i)), points[i], 1e-3f);
  for (float u = 0; u <= 3.0f; u += 0.05f) EXPECT_FLOAT_EQ(path.PointAtParameter(u).z, -1410.0f);
  ExpectNear(path.PointAtDistance(1.0f), points.back(), 0);
  ExpectNear(path.PointAtDistance(0.0f), points.front(), 0);
}

TEST(CatmullRomPath, DistanceGivesEvenSpeedAndSpanShareEqualTimes) {
  // A short span then a long one: by distance the middle of the path lies deep in the long span.
  CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {4, 3, 0}}, 10);
  const float total = ArcLength(path, 0, 2);
  EXPECT_NEAR(path.Length(), total, total * 0.01f);  // the table's chords fall a little short

  for (float fraction : {0.25f, 0.5f, 0.75f}) {
    const glm::vec3 target = path.PointAtDistance(fraction);
    // Find the parameter of that point and check how far along the curve it is.
    float best = 0, bestDistance = 1e9f;
    for (float u = 0; u <= 2.0f; u += 0.0005f) {
      const float d = glm::length(path.PointAtParameter(u) - target);
      if (d < bestDistance) bestDistance = d, best = u;
    }
    EXPECT_LT(bestDistance, 1e-3f);
    EXPECT_NEAR(ArcLength(path, 0, best) / total, fraction, 0.01f) << fraction;
  }
  ExpectNear(path.PointAtSpanShare(0.5f), {1, 0, 0}, 1e-6f);
}

TEST(CatmullRomPath, DegeneratePaths) {
  CatmullRomPath empty({}, 10);
  ExpectNear(empty.PointAtDistance(0.5f), {0, 0, 0}, 0);
  CatmullRomPath single({{1, 2, 3}}, 10);
  ExpectNear(single.PointAtDistance(0.5f), {1, 2, 3}, 0);
  CatmullRomPath still({{1, 2, 3}, {1, 2, 3}}, 0);  // zero length, resolution raised to 1
  EXPECT_EQ(still.Resolution(), 1);
  ExpectNear(still.PointAtDistance(0.5f), {1, 2, 3}, 0);
  // Two points: a straight line, at even speed.
  CatmullRomPath line({{0, 0, 0}, {10, 0, 0}}, 10);
  ExpectNear(line.PointAtDistance(0.3f), {3, 0, 0}, 1e-4f);
}
