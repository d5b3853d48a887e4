#include "app/autoplay_drag.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace game {

namespace {

float Wrap360(float degrees) {
  float value = std::fmod(degrees, 360.0f);
  if (value < 0) value += 360.0f;
  return value;
}

}  // namespace

float SwingRoll(const glm::quat& rotation) {
  const glm::quat undo = glm::conjugate(rotation);
  // Rz(g) * undo has no z in its vector part when cos(g/2) undo.z + sin(g/2) undo.w = 0.
  const float gamma = -2.0f * std::atan2(undo.z, undo.w);
  return Wrap360(glm::degrees(gamma));
}

bool IsAcceptedRoll(float roll, const DragGoal& goal, float margin) {
  if (goal.solutionCount <= 0) return true;
  const float window = 360.0f / static_cast<float>(goal.solutionCount);
  const float r = std::fmod(Wrap360(roll), window);
  return r > goal.precision.z * margin && r < goal.precision.z * (1.0f - margin);
}

glm::vec2 CircleTurn(int step) {
  const float angle = 2.0f * glm::pi<float>() / static_cast<float>(kCircleSteps);
  const float a = angle * static_cast<float>(step);
  return glm::vec2(-std::sin(a), std::cos(a)) * (kCircleTurn * 0.5f * angle);
}

DragPlan PlanDragStep(const glm::quat& rotation, const DragGoal& goal, float maxStep, bool circling, int circleStep,
                      bool forceCircle) {
  DragPlan plan;
  const float roll = SwingRoll(rotation);
  plan.rollToGo = roll;
  if (forceCircle || !IsAcceptedRoll(roll, goal, circling ? 0.2f : 0.05f)) {
    plan.mode = DragPlan::Circle;
    plan.turn = CircleTurn(circleStep);
    return plan;
  }
  // The roll is accepted: swing straight to it (a swing leaves that roll as it is).
  const float target = roll;
  const glm::quat goalRotation = glm::angleAxis(glm::radians(target), glm::vec3(0, 0, 1));
  glm::quat rest = goalRotation * glm::conjugate(rotation);
  if (rest.w < 0) rest = -rest;  // the short way round
  const float angle = 2.0f * std::acos(std::clamp(rest.w, -1.0f, 1.0f));
  const glm::vec3 vector(rest.x, rest.y, rest.z);
  const glm::vec3 axis = glm::length(vector) > 1e-7f ? glm::normalize(vector) : glm::vec3(0.0f);
  plan.angleToGo = glm::degrees(angle);
  const float close = 0.25f * std::min(goal.precision.x, goal.precision.y);
  if (plan.angleToGo < close) {
    plan.mode = DragPlan::Hold;
    return plan;
  }
  // Ease in towards the goal: a third of what is left, at most maxStep, so the last steps are small.
  const float step = std::min(maxStep, std::max(plan.angleToGo / 3.0f, close * 0.5f));
  plan.mode = DragPlan::Swing;
  plan.turn = glm::vec2(axis.x, axis.y) * step;
  return plan;
}

}  // namespace game
