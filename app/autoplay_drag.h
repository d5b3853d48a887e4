// The autoplay's drag planner: how to turn a puzzle from its orientation to a solved one with drags.
//
// A drag turns the puzzle in world space about the screen's x and y axes only, so the planner works
// with the swing-twist split of the turn still to make. For an orientation q, exactly one roll gamma
// makes "roll by gamma, after undoing q" a swing (a turn about an axis in the screen plane); when that
// roll is one the puzzle accepts (any with no solution roll count, else one of its N rolls within the
// roll precision), the planner swings straight there. Otherwise it circles: small loops of drags shift
// that roll (a loop of swings adds up to a turn about the view axis) until it falls into an accepted
// window; circling is also what works off the pieces' mess before a solve can count.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

struct DragGoal {
  glm::vec3 precision{5.0f};  // solution precision: degrees for x and y, and the roll window for z
  int solutionCount = 0;      // accepted rolls: multiples of 360 / N; 0 accepts any roll
};

struct DragPlan {
  enum Mode { Swing, Circle, Hold };
  Mode mode = Hold;
  glm::vec2 turn{0.0f};  // world turn to make about x and y this step, degrees
  float rollToGo = 0;    // the roll the swing would end at, degrees in [0, 360)
  float angleToGo = 0;   // the swing's angle still to turn, degrees
};

// The roll (degrees, [0, 360)) that makes the rest of the turn from `rotation` a swing.
float SwingRoll(const glm::quat& rotation);
// True when `roll` lies in an accepted window of `goal`, `margin` (0..0.5) of the window kept off each side.
bool IsAcceptedRoll(float roll, const DragGoal& goal, float margin);
// The loop of drags the planner circles with: its size as a turn, degrees, and its steps per loop.
inline constexpr float kCircleTurn = 30.0f;
inline constexpr int kCircleSteps = 60;
// The turn of step `step` of a circling loop, degrees about x and y.
glm::vec2 CircleTurn(int step);

// The next step: swing (with at most `maxStep` degrees), circle, or hold still (close enough to solved).
// `circling` says whether the previous step circled, so the window's inner margin applies on entering it;
// a circling step turns by CircleTurn(circleStep). `forceCircle` circles whatever the orientation (the
// pieces' mess is still to be worked off).
DragPlan PlanDragStep(const glm::quat& rotation, const DragGoal& goal, float maxStep, bool circling, int circleStep,
                      bool forceCircle = false);

}  // namespace game
