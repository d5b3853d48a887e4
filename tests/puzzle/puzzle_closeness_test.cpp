// The closeness of the picture to a solution: a table of orientations, the same value for errors of
// the same size in any direction (it never tells which way), the back view, and the haptic bands.
#include "puzzle/puzzle_closeness.h"

#include <gtest/gtest.h>

#include "engine/math/euler.h"

namespace game {
namespace {

glm::quat At(float x, float y, float z) { return engine::Euler(x, y, z); }

TEST(PuzzleCloseness, FollowsTheAngleToTheNearestSolution) {
  struct Case {
    const char* what;
    glm::vec3 euler;
    int solutionCount;
    float closeness;
  };
  const Case cases[] = {
      {"solved", {0, 0, 0}, 4, 1.0f},
      {"30 degrees about y", {0, 30, 0}, 4, 2.0f / 3.0f},
      {"30 degrees about x", {30, 0, 0}, 4, 2.0f / 3.0f},
      {"a quarter turn", {0, 90, 0}, 4, 0.0f},
      {"from behind", {0, 180, 0}, 4, 0.0f},
      {"at another solution roll", {0, 0, 90}, 4, 1.0f},
      {"20 degrees of roll, at half weight", {0, 0, 20}, 4, 1.0f - 10.0f / 90.0f},
      {"20 degrees short of the next roll", {0, 0, 70}, 4, 1.0f - 10.0f / 90.0f},
      {"any roll solves without solution angles", {0, 0, 137}, 0, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ClosenessOf(At(c.euler.x, c.euler.y, c.euler.z), c.solutionCount), c.closeness, 1e-3f) << c.what;
  }
  // One number for errors of one size in every direction: nothing tells which way to turn.
  const float reference = ClosenessOf(At(0, 25, 0), 4);
  for (const glm::vec3 e : {glm::vec3(0, -25, 0), glm::vec3(25, 0, 0), glm::vec3(-25, 0, 0)}) {
    EXPECT_NEAR(ClosenessOf(At(e.x, e.y, e.z), 4), reference, 1e-3f);
  }
}

TEST(PuzzleCloseness, BackViewIsOneFromBehindZeroFromTheFront) {
  EXPECT_FLOAT_EQ(BackViewOf(At(0, 0, 0)), 0.0f);
  EXPECT_FLOAT_EQ(BackViewOf(At(0, 60, 30)), 0.0f);
  EXPECT_FLOAT_EQ(BackViewOf(At(0, 180, 0)), 1.0f);
  EXPECT_FLOAT_EQ(BackViewOf(At(0, 120, 0)), 1.0f);
  EXPECT_NEAR(BackViewOf(At(0, 90, 0)), 0.5f, 1e-3f) << "edge on: half way";
}

TEST(PuzzleCloseness, StepsTickOnceForEachBandCrossedAndNotOnAHoveringBorder) {
  ClosenessSteps steps;
  EXPECT_FALSE(steps.Update(0.10f)) << "the first value only sets the band";
  EXPECT_FALSE(steps.Update(0.19f));
  EXPECT_FALSE(steps.Update(0.22f)) << "within the margin past the border";
  EXPECT_FALSE(steps.Update(0.18f));
  EXPECT_TRUE(steps.Update(0.25f)) << "into the second band";
  EXPECT_FALSE(steps.Update(0.195f)) << "back within the margin: no tick";
  EXPECT_TRUE(steps.Update(0.15f)) << "colder again";
  EXPECT_TRUE(steps.Update(0.95f));
  EXPECT_EQ(steps.Band(), ClosenessSteps::kSteps - 1);
  steps.Reset(0.5f);
  EXPECT_FALSE(steps.Update(0.5f));
}

}  // namespace
}  // namespace game
