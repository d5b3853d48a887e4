// Shared helpers of the tween tests: a harness with a chosen frame length and small assertions.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/headless_harness.h"

namespace tween_test {

// A fresh headless engine stepping `frameSeconds` per frame.
class TweenFixture : public ::testing::Test {
 protected:
  explicit TweenFixture(double frameSeconds = 0.25) : harness_(engine::HarnessOptions{.fixedDelta = frameSeconds}) {}

  engine::Engine& GetEngine() { return harness_.GetEngine(); }
  engine::Transform& MakeTransform(const std::string& name = "object", engine::Transform* parent = nullptr) {
    return GetEngine().CreateObject(name, parent).GetTransform();
  }
  void Frames(int count) { harness_.StepFrames(count); }
  int64_t FrameCount() { return GetEngine().GetClock().FrameCount(); }

  engine::HeadlessHarness harness_;
};

// Runs the given callbacks from inside the frame: in Update and in LateUpdate.
class FrameHook : public engine::Component {
 public:
  std::function<void()> onUpdate;
  std::function<void()> onLateUpdate;

 protected:
  void Update() override {
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
  void LateUpdate() override {
    if (onLateUpdate) std::exchange(onLateUpdate, nullptr)();
  }
};

inline void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same rotation (q and -q are one rotation).
inline void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, tolerance);
}

}  // namespace tween_test
