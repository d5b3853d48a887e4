// Puzzle closeness: how near the picture is to a solution, for the warmer-and-colder feedback.
//
// `ClosenessOf` turns the puzzle root's world rotation into a closeness from 0 (a quarter turn or more
// away) to 1 (at a solution): the angle between the picture's normal and the camera's axis (the tilt,
// both x and y together), and the roll's distance to the nearest of the N solution roll angles (none
// for N = 0, counted at half weight: the roll tolerance is twice the tilt's), combined as one angle.
// It is a single number, the same for every direction of the error, so it tells how close the picture
// is and never which way to turn it.
//
// `BackViewOf` is 1 when the picture's back faces the camera (turned more than a quarter turn about x or
// y), 0 when its front does, with a soft change over the few degrees around edge-on.
//
// `ClosenessSteps` cuts the closeness into kSteps bands and reports each crossing from one band into
// another (a light haptic tick each), with a small margin so that a closeness that hovers on a border
// does not tick on every frame.
//
// The solved orientation is Euler (0, 0, 0), facing the camera, which looks along world +z.
#pragma once

#include <glm/gtc/quaternion.hpp>

namespace game {

// Degrees of combined error at which the closeness reaches 0.
inline constexpr float kClosenessFarDegrees = 90.0f;

// 0 (far) .. 1 (at a solution) for the root's world rotation and the solution count N.
float ClosenessOf(const glm::quat& rotation, int solutionCount);
// 0 front .. 1 back, seen by the camera.
float BackViewOf(const glm::quat& rotation);

class ClosenessSteps {
 public:
  static constexpr int kSteps = 5;
  static constexpr float kMargin = 0.03f;  // of closeness, past a border before the band changes

  // Starts in the band of `closeness` without a crossing.
  void Reset(float closeness);
  // True when `closeness` has crossed into another band since the last call.
  bool Update(float closeness);
  int Band() const { return band_; }

 private:
  int band_ = -1;
};

}  // namespace game
