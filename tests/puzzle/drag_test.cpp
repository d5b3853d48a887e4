// DragAndRotate: the drag step's clamping, coasting, axis locks, axis limits, the first-drag event, and
// the arrow keys driving the same path.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/euler.h"
#include "engine/testing/headless_harness.h"
#include "puzzle/drag_and_rotate.h"

namespace {

struct Drag : ::testing::Test {
  engine::HeadlessHarness harness;
  engine::GameObject& object = harness.GetEngine().CreateObject("Puzzle");
  game::DragAndRotate& drag = object.AddComponent<game::DragAndRotate>();

  glm::vec3 Euler() const { return engine::EulerAngles(object.GetTransform().Rotation()); }
};

TEST_F(Drag, StepsAreProportionalAndClampedToTheMaximumSpeed) {
  struct Case {
    glm::vec2 to;
    float dx, dy;
  };
  for (const Case& c : {Case{{0.5f, 0}, -7.5f, 0}, Case{{2, 0}, -20, 0}, Case{{-1, 0.4f}, 15, -6},
                        Case{{0, -3}, 0, 20}}) {
    drag.PressAt({0, 0});
    drag.DragTo(c.to);
    EXPECT_FLOAT_EQ(drag.DeltaX, c.dx);
    EXPECT_FLOAT_EQ(drag.DeltaY, c.dy);
    EXPECT_EQ(glm::vec2(drag.PrevX, drag.PrevY), c.to);
  }
}

TEST_F(Drag, SetVarsTakesTheSettings) {
  drag.SetVars();
  EXPECT_EQ(drag.DeltaCoef, 10.0f);
  EXPECT_EQ(drag.MaxSpeed, 10.0f);
}

TEST_F(Drag, HoldingStillStopsAtOnceAndReleasingCoasts) {
  drag.PressAt({0, 0});
  drag.DragTo({-10.0f / 15.0f, 0});  // 10 degrees per frame about y
  drag.DragTo({-10.0f / 15.0f, 0});  // held still: 0
  EXPECT_EQ(drag.DeltaX, 0.0f);
  harness.StepFrame();
  EXPECT_NEAR(Euler().y, 0.0f, 1e-4f);

  drag.PressAt({0, 0});
  drag.DragTo({-10.0f / 15.0f, 0});
  drag.Release();
  harness.StepFrame();
  EXPECT_NEAR(Euler().y, 10.0f, 1e-3f) << "the whole step, then the decay";
  harness.StepFrames(44);
  EXPECT_NEAR(drag.DeltaX, 10.0f * std::pow(0.95f, 45.0f), 1e-3f);
  EXPECT_NEAR(drag.DeltaX, 1.0f, 0.01f);
  drag.PressAt({0, 0});
  EXPECT_EQ(drag.DeltaX, 0.0f) << "a press stops coasting";
}

TEST_F(Drag, WhilePressedTheAmountsDoNotDecay) {
  drag.PressAt({0, 0});
  drag.DragTo({-0.2f, 0});
  harness.StepFrames(3);
  EXPECT_FLOAT_EQ(drag.DeltaX, 3.0f);
  EXPECT_NEAR(Euler().y, 9.0f, 1e-3f);
}

TEST_F(Drag, AxisLocks) {
  struct Case {
    game::EDragAxisLock lock;
    float dx, dy, wantX, wantY;
  };
  using L = game::EDragAxisLock;
  for (const Case& c : {Case{L::NONE, 12, 5, 12, 5}, Case{L::X, 12, 5, 12, 0}, Case{L::Y, 12, 5, 0, 5},
                        Case{L::XY, 12, 5, 5, 5}, Case{L::XY, 20, 5, 0, 0}, Case{L::XY, 0, 8, 0, 0},
                        Case{L::XY, -12, 5, 5, 5}, Case{L::XY, 15, 5, 0, 0}}) {
    drag.LockAxis(c.lock);
    drag.DeltaX = c.dx;
    drag.DeltaY = c.dy;
    drag.HandleRotationLock();
    EXPECT_EQ(drag.DeltaX, c.wantX) << static_cast<int>(c.lock) << " " << c.dx << " " << c.dy;
    EXPECT_EQ(drag.DeltaY, c.wantY) << static_cast<int>(c.lock) << " " << c.dx << " " << c.dy;
  }
}

TEST_F(Drag, VerticalLockIgnoresAHorizontalDrag) {
  drag.LockAxis(game::EDragAxisLock::Y);
  drag.PressAt({0, 0});
  for (int i = 1; i <= 5; ++i) {
    drag.DragTo({0.3f * static_cast<float>(i), 0});
    harness.StepFrame();
  }
  EXPECT_NEAR(std::fabs(glm::dot(object.GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

TEST_F(Drag, AxisLimits) {
  struct Case {
    glm::vec3 limits;
    glm::vec3 pose;
    bool written;
    glm::vec3 want;
  };
  for (const Case& c : {Case{{0, 75, 0}, {0, 80, 0}, true, {0, 75, 0}}, Case{{0, 75, 0}, {0, 300, 0}, false, {}},
                        Case{{0, 75, 0}, {0, 280, 0}, true, {0, 285, 0}}, Case{{75, 0, 0}, {80, 0, 0}, true, {75, 0, 0}},
                        Case{{75, 0, 0}, {-80, 0, 0}, true, {285, 0, 0}}, Case{{0, 0, 30}, {0, 0, 20}, true, {0, 0, 20}},
                        Case{{0, 0, 30}, {0, 0, 40}, true, {0, 0, 30}}, Case{{0, 0, 0}, {0, 80, 0}, false, {}}}) {
    const glm::quat start = engine::Euler(c.pose);
    object.GetTransform().SetRotation(start);
    drag.SetAxisLimits(c.limits);
    drag.ClampAxisLimits();
    const glm::quat want = c.written ? engine::Euler(c.want) : start;
    EXPECT_NEAR(std::fabs(glm::dot(object.GetTransform().Rotation(), want)), 1.0f, 1e-6f)
        << c.limits.x << c.limits.y << c.limits.z << " pose " << c.pose.x << " " << c.pose.y << " " << c.pose.z;
  }
}

TEST_F(Drag, FirstDragEventOnceAndASwitchedOffDragDoesNotTurn) {
  int raised = 0;
  drag.OnFirstDragEvent.Add([&] { ++raised; });
  drag.PressAt({0, 0});
  drag.DragTo({0.1f, 0});
  drag.DragTo({0.2f, 0});
  drag.Release();
  drag.PressAt({0, 0});
  drag.DragTo({0.1f, 0});
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(drag.FirstDrag);
  drag.SetEnabled(false);
  const glm::quat before = object.GetTransform().Rotation();
  harness.StepFrames(3);
  EXPECT_EQ(object.GetTransform().Rotation(), before);
}

TEST_F(Drag, ArrowKeysDriveTheSameDragPath) {
  drag.KeyboardStep = 0.5f;  // 7.5 degrees per frame with DeltaCoef 15
  harness.KeyDown(engine::Key::Right);
  harness.StepFrame();  // the virtual press
  EXPECT_FALSE(drag.MouseUp);
  EXPECT_EQ(drag.DeltaX, 0.0f);
  harness.StepFrame();  // first step: moving right turns like a pointer moving right
  EXPECT_FLOAT_EQ(drag.DeltaX, -7.5f);
  EXPECT_FALSE(drag.FirstDrag);
  harness.StepFrame();
  EXPECT_NEAR(engine::EulerAngles(object.GetTransform().Rotation()).y, 360.0f - 15.0f, 1e-3f);
  drag.KeyboardStep = 2.0f;
  harness.StepFrame();
  EXPECT_FLOAT_EQ(drag.DeltaX, -20.0f) << "the same speed limit";
  harness.KeyUp(engine::Key::Right);
  harness.StepFrame();
  EXPECT_TRUE(drag.MouseUp);
  EXPECT_NEAR(drag.DeltaX, -20.0f * 0.95f, 1e-4f) << "coasting after the keys are released";

  drag.LockAxis(game::EDragAxisLock::X);
  harness.KeyDown(engine::Key::Up);
  harness.StepFrames(3);
  EXPECT_EQ(drag.DeltaY, 0.0f) << "the locks hold for the keys too";
  harness.KeyUp(engine::Key::Up);
  harness.StepFrame();
}

}  // namespace
