// The autoplay's drag planner, driven against a simulated puzzle: from any start pose it must bring the
// puzzle to an orientation the puzzle's own check accepts (x and y within the precision, the roll inside
// one of the accepted windows), whatever the solution roll count, with steps no larger than asked.
#include "app/autoplay_drag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/euler.h"

namespace {

using game::DragGoal;
using game::DragPlan;

// What the puzzle checks: Euler angles read back, x and y folded into [-180, 180].
bool Accepted(const glm::quat& rotation, const DragGoal& goal) {
  glm::vec3 e = engine::EulerAngles(rotation);
  for (float* angle : {&e.x, &e.y}) {
    if (*angle > 180) *angle -= 360;
  }
  if (!(std::fabs(e.x) < goal.precision.x) || !(std::fabs(e.y) < goal.precision.y)) return false;
  if (goal.solutionCount == 0) return true;
  return std::fmod(e.z, 360.0f / static_cast<float>(goal.solutionCount)) < goal.precision.z;
}

// Steps the plan (a drag turns the puzzle in world space about x and y) until it holds; the steps taken.
int Solve(glm::quat rotation, const DragGoal& goal, glm::quat& end) {
  bool circling = false;
  int circleStep = 0;
  for (int step = 0; step < 20000; ++step) {
    const DragPlan plan = game::PlanDragStep(rotation, goal, 6.0f, circling, circleStep);
    if (plan.mode == DragPlan::Hold) {
      end = rotation;
      return step;
    }
    EXPECT_LE(glm::length(plan.turn), 6.0f + 1e-3f);
    circling = plan.mode == DragPlan::Circle;
    circleStep = circling ? circleStep + 1 : 0;
    rotation = engine::Euler(plan.turn.x, plan.turn.y, 0.0f) * rotation;
  }
  end = rotation;
  return -1;
}

TEST(AutoplayDrag, ReachesAnAcceptedOrientationFromAnyStart) {
  const glm::vec3 starts[] = {{51, 340, 98}, {0, 178.5f, 75}, {300, 20, 359}, {10, 10, 10}, {89, 0, 200}, {0, 0, 0}};
  const DragGoal goals[] = {{{8, 8, 15}, 0}, {{8, 8, 15}, 4}, {{5, 5, 10}, 3}, {{6, 6, 6}, 1}};
  for (const DragGoal& goal : goals) {
    for (const glm::vec3& start : starts) {
      glm::quat end;
      const int steps = Solve(engine::Euler(start.x, start.y, start.z), goal, end);
      EXPECT_GE(steps, 0) << "from " << start.x << " " << start.y << " " << start.z << " with N " << goal.solutionCount;
      EXPECT_TRUE(Accepted(end, goal)) << "from " << start.x << " " << start.y << " " << start.z << " with N "
                                       << goal.solutionCount;
    }
  }
}

TEST(AutoplayDrag, SwingRollMakesTheRestASwingAndWindowsFollowTheCount) {
  const glm::quat q = engine::Euler(30, 40, 50);
  const float roll = game::SwingRoll(q);
  const glm::quat rest = glm::angleAxis(glm::radians(roll), glm::vec3(0, 0, 1)) * glm::conjugate(q);
  EXPECT_NEAR(rest.z, 0.0f, 1e-5f);

  const DragGoal four{{8, 8, 15}, 4};
  EXPECT_TRUE(game::IsAcceptedRoll(97, four, 0.1f));    // 7 past 90
  EXPECT_FALSE(game::IsAcceptedRoll(89, four, 0.1f));   // just below a window: the check reads 89 mod 90
  EXPECT_FALSE(game::IsAcceptedRoll(105, four, 0.1f));  // past the window's 15
  EXPECT_TRUE(game::IsAcceptedRoll(123, {{8, 8, 15}, 0}, 0.1f));
  // Forced circling (the pieces' mess) circles even at the goal.
  EXPECT_EQ(game::PlanDragStep(glm::quat(1, 0, 0, 0), four, 6, false, 0, true).mode, DragPlan::Circle);
}

}  // namespace
