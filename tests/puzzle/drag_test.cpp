// DragAndRotate: the drag step's clamping, coasting, axis locks, axis limits, the first-drag event, and
// the arrow keys driving the same path.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/euler.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle_support.h"

namespace {

// Drives DragAndRotate on an object in a headless engine and checks the turn that comes out. Most
// tests call PressAt, DragTo and Release directly, while the later ones send keys or pointer
// positions through the harness. Both routes end in DeltaX and DeltaY, degrees for one 1/60 s
// frame, which a harness step applies to the object's rotation. So an amount can be checked
// straight after DragTo, but the pose changes only once a frame is stepped. Each test starts with
// a new harness, object and component.
struct Drag : ::testing::Test {
  engine::HeadlessHarness harness;
  // Must stay below harness and above drag: members are initialized in the order declared, and
  // each of these refers to something made through the one before it.
  engine::GameObject& object = harness.GetEngine().CreateObject("Puzzle");
  game::DragAndRotate& drag = object.AddComponent<game::DragAndRotate>();

  glm::vec3 Euler() const { return engine::EulerAngles(object.GetTransform().Rotation()); }
};

TEST_F(Drag, StepsAreProportionalAndClampedToTheMaximumSpeed) {
  struct Case {
    glm::vec2 to;
    float dx, dy;
  };
  // The amount is the movement times -15, then limited to 20 either way: 0.5 gives -7.5, while 2
  // would give -30 and is cut to -20.
  for (const Case& c :
       {Case{{0.5f, 0}, -7.5f, 0}, Case{{2, 0}, -20, 0}, Case{{-1, 0.4f}, 15, -6}, Case{{0, -3}, 0, 20}}) {
    drag.PressAt({0, 0});
    drag.DragTo(c.to);
    EXPECT_FLOAT_EQ(drag.DeltaX, c.dx);
    EXPECT_FLOAT_EQ(drag.DeltaY, c.dy);
    // The previous position becomes the pointer's even when the step was cut, so the part above
    // the limit is dropped and not made up in the next step.
    EXPECT_EQ(glm::vec2(drag.PrevX, drag.PrevY), c.to);
  }
}

TEST_F(Drag, SetVarsTakesTheSettings) {
  // Replaces the factor of 15 and the limit of 20 that the other tests rely on, which is why they
  // do not call it.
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
  // This frame applies the 10 degrees without slowing them. Decay starts with the next frame, so
  // 46 frames after the release hold only 45 factors of 0.95.
  harness.StepFrame();
  EXPECT_NEAR(Euler().y, 10.0f, 1e-3f) << "the whole step, then the coasting";
  harness.StepFrames(45);
  EXPECT_NEAR(drag.DeltaX, 10.0f * std::pow(0.95f, 45.0f), 1e-3f);
  EXPECT_NEAR(drag.DeltaX, 1.0f, 0.01f);
  drag.PressAt({0, 0});
  EXPECT_EQ(drag.DeltaX, 0.0f) << "a press stops coasting";
}

TEST_F(Drag, ACoastComesToRestAndAPuzzleAtRestIsNotTurned) {
  object.GetTransform().SetRotation(engine::Euler(20.0f, 35.0f, 0.0f));
  drag.PressAt({0, 0});
  drag.DragTo({-10.0f / 15.0f, 0});
  drag.Release();
  harness.StepSeconds(5);  // 0.95 per frame: 10 degrees per frame fall to 2e-126 only after half a minute
  EXPECT_EQ(drag.DeltaX, 0.0f) << "what was left to coast was below a ten-thousandth of a degree";
  // The coast is a geometric series: 10 + 9.5 + 9.025 and so on sums to 10 / 0.05 = 200, on top of
  // the 10 of the release frame, so y ends at 245. A cut-off that stopped the coast much earlier
  // would fall short of this.
  EXPECT_NEAR(Euler().y, 35.0f + 10.0f + 10.0f / 0.05f, 0.01f) << "the step and the whole coast, as before";
  // Still: the rotation stays what it is to the bit, so that nothing drawn changes.
  const glm::quat rest = object.GetTransform().Rotation();
  harness.StepFrames(10);
  EXPECT_EQ(object.GetTransform().Rotation(), rest);
}

TEST_F(Drag, WhilePressedTheAmountsDoNotDecay) {
  drag.PressAt({0, 0});
  drag.DragTo({-0.2f, 0});
  // DragTo is called once, so the amount is not worked out again. The 3 degrees stay and are
  // applied in each of the three frames, giving 9.
  harness.StepFrames(3);
  EXPECT_FLOAT_EQ(drag.DeltaX, 3.0f);
  EXPECT_NEAR(Euler().y, 9.0f, 1e-3f);
}

// HandleRotationLock changes the two amounts in place, so both are set again for each case. X
// clears DeltaY and Y clears DeltaX. XY either gives both axes the vertical amount or stops both:
// with 5 vertically, 12 and -12 horizontally give 5 and 5, while 15 and 20 give 0 and 0.
TEST_F(Drag, AxisLocks) {
  struct Case {
    game::EDragAxisLock lock;
    float dx, dy, wantX, wantY;
  };
  using L = game::EDragAxisLock;
  for (const Case& c :
       {Case{L::NONE, 12, 5, 12, 5}, Case{L::X, 12, 5, 12, 0}, Case{L::Y, 12, 5, 0, 5}, Case{L::XY, 12, 5, 5, 5},
        Case{L::XY, 20, 5, 0, 0}, Case{L::XY, 0, 8, 0, 0}, Case{L::XY, -12, 5, 5, 5}, Case{L::XY, 15, 5, 0, 0}}) {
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
    // Each step would turn 4.5 degrees without the lock, 22.5 over the loop, so a lock that leaks
    // shows clearly.
    drag.DragTo({0.3f * static_cast<float>(i), 0});
    harness.StepFrame();
  }
  // A quaternion and its negative are the same rotation, hence the absolute value of the dot
  // product. The tolerance of 1e-6 lets through about 0.16 degrees.
  EXPECT_NEAR(std::fabs(glm::dot(object.GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

// Angles count as signed about zero: with a limit of 75, 300 is -60 and stays, while 280 is -80
// and is brought to 285, which is -75. A limit of 0 leaves its axis free, as the last case shows.
TEST_F(Drag, AxisLimits) {
  struct Case {
    glm::vec3 limits;
    glm::vec3 pose;
    bool written;
    glm::vec3 want;
  };
  for (const Case& c :
       {Case{{0, 75, 0}, {0, 80, 0}, true, {0, 75, 0}}, Case{{0, 75, 0}, {0, 300, 0}, false, {}},
        Case{{0, 75, 0}, {0, 280, 0}, true, {0, 285, 0}}, Case{{75, 0, 0}, {80, 0, 0}, true, {75, 0, 0}},
        Case{{75, 0, 0}, {-80, 0, 0}, true, {285, 0, 0}}, Case{{0, 0, 30}, {0, 0, 20}, true, {0, 0, 20}},
        Case{{0, 0, 30}, {0, 0, 40}, true, {0, 0, 30}}, Case{{0, 0, 0}, {0, 80, 0}, false, {}}}) {
    const glm::quat start = engine::Euler(c.pose);
    object.GetTransform().SetRotation(start);
    drag.SetAxisLimits(c.limits);
    drag.ClampAxisLimits();
    // Where no write is expected, the pose must still be the starting one, so `want` is not used.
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
  // A second press does not arm the event again.
  drag.PressAt({0, 0});
  drag.DragTo({0.1f, 0});
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(drag.FirstDrag);
  // Switched off while still pressed, with an amount of -1.5 left over that would turn the object
  // in each frame if it were enabled.
  drag.SetEnabled(false);
  const glm::quat before = object.GetTransform().Rotation();
  harness.StepFrames(3);
  EXPECT_EQ(object.GetTransform().Rotation(), before);
}

TEST_F(Drag, ArrowKeysDriveTheSameDragPathAndStopOnRelease) {
  drag.KeyboardStep = 0.5f;  // 7.5 degrees per frame with DeltaCoef 15
  harness.KeyDown(engine::Key::Right);
  harness.StepFrame();  // the virtual press
  EXPECT_FALSE(drag.MouseUp);
  EXPECT_EQ(drag.DeltaX, 0.0f);
  harness.StepFrame();  // first step: moving right turns like a pointer moving right
  EXPECT_FLOAT_EQ(drag.DeltaX, -7.5f);
  EXPECT_FALSE(drag.FirstDrag);
  harness.StepFrame();
  // Two steps of -7.5 make -15, which reads as 345 because the angles come back from 0 up to 360.
  EXPECT_NEAR(Euler().y, 360.0f - 15.0f, 1e-3f);
  drag.KeyboardStep = 2.0f;
  harness.StepFrame();
  // 2 times 15 would be 30 degrees, above the limit of 20.
  EXPECT_FLOAT_EQ(drag.DeltaX, -20.0f) << "the same speed limit";
  const float turned = Euler().y;
  harness.KeyUp(engine::Key::Right);
  harness.StepFrames(5);
  EXPECT_TRUE(drag.MouseUp);
  EXPECT_EQ(drag.DeltaX, 0.0f) << "the keys do not coast";
  EXPECT_NEAR(Euler().y, turned, 1e-4f);

  drag.LockAxis(game::EDragAxisLock::X);
  harness.KeyDown(engine::Key::Up);
  harness.StepFrames(3);
  EXPECT_EQ(drag.DeltaY, 0.0f) << "the locks hold for the keys too";
  harness.KeyUp(engine::Key::Up);
  harness.StepFrame();
}

TEST_F(Drag, AFlickThroughThePointerKeepsTurningAndSlowsDown) {
  const engine::Camera& camera = *puzzle_test::AddMainCamera(harness.GetEngine()).GetComponent<engine::Camera>();
  object.AddComponent<engine::BoxCollider>().SetSize({4, 4, 1});
  // World units covered by one pixel at depth 10, measured from two neighbouring pixels, so the
  // drag below can be laid out in degrees whatever the camera's projection.
  const float unitsPerPixel = camera.ScreenToWorldPoint({541, 960, 10}).x - camera.ScreenToWorldPoint({540, 960, 10}).x;
  const glm::vec2 centre{540, 960};
  const float step = 0.8f / unitsPerPixel;  // 12 degrees per frame
  harness.PointerDown(centre);
  harness.StepFrame();
  for (int i = 1; i <= 4; ++i) {
    harness.PointerMove(centre - glm::vec2(step * static_cast<float>(i), 0));
    harness.StepFrame();
  }
  // Released while moving: the last movement comes in the frame of the release.
  harness.PointerMove(centre - glm::vec2(step * 5, 0));
  harness.PointerUp(centre - glm::vec2(step * 5, 0));
  harness.StepFrame();
  EXPECT_TRUE(drag.MouseUp);
  EXPECT_NEAR(Euler().y, 60.0f, 5e-3f) << "five steps of 12 degrees";
  harness.StepFrame();
  EXPECT_NEAR(Euler().y, 72.0f, 5e-3f) << "the puzzle keeps turning";
  // The first coasting frame repeated the full 12 degrees, so the next must turn less: 11.4. The
  // small margin absorbs rounding. The angle stays below 360 throughout, so plain differences
  // hold.
  float previous = Euler().y, speed = 12.0f + 1e-3f;
  for (int i = 0; i < 20; ++i) {
    harness.StepFrame();
    const float now = Euler().y;
    EXPECT_LT(now - previous, speed) << "and slows down";
    EXPECT_GT(now - previous, 0.0f);
    speed = now - previous;
    previous = now;
  }
  harness.StepSeconds(5);
  EXPECT_NEAR(Euler().y, 60.0f + 12.0f / 0.05f, 0.05f) << "a flick coasts 20 times its last step";
  // The same path, held still before the release, stops where the pointer stopped.
  object.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  harness.PointerDown(centre);
  harness.StepFrame();
  for (int i = 1; i <= 5; ++i) {
    harness.PointerMove(centre - glm::vec2(step * static_cast<float>(i), 0));
    harness.StepFrame();
  }
  // With no movement in these frames the amount falls to 0, which leaves the release nothing to
  // coast with.
  harness.StepFrames(2);
  harness.PointerUp(centre - glm::vec2(step * 5, 0));
  harness.StepFrames(30);
  EXPECT_NEAR(Euler().y, 60.0f, 5e-3f);
}

// The same pointer and key input, given as motion in time, at several frame rates: the puzzle turns the
// same way in game time.
struct FrameRateRun {
  double fps;
  float flickAtRelease = 0, flickAfterHalfSecond = 0, flickAtRest = 0;
  float keysInHalfSecond = 0, keysAfterRelease = 0;
};

// Right only for a rotation purely about y. Doubling atan2 gives a range of -360 to 360.
float TurnedAboutY(const engine::GameObject& object) {
  // Horizontal drags turn about y only; the turn is read back without the wrap at 360.
  const glm::quat q = object.GetTransform().Rotation();
  return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

// Plays one flick and one key press in a harness of its own, with times turned into frame counts,
// so runs at different rates cover the same game time and share no state.
FrameRateRun RunAt(double fps) {
  FrameRateRun run{fps};
  engine::HeadlessHarness harness(engine::HarnessOptions{.fixedDelta = 1.0 / fps});
  engine::Engine& engine = harness.GetEngine();
  const engine::Camera& camera = *puzzle_test::AddMainCamera(engine).GetComponent<engine::Camera>();
  engine::GameObject& object = engine.CreateObject("Puzzle");
  object.AddComponent<engine::BoxCollider>().SetSize({4, 4, 1});
  auto& drag = object.AddComponent<game::DragAndRotate>();
  const auto frames = [fps](double seconds) { return static_cast<int>(std::lround(seconds * fps)); };

  // A flick: the pointer moves left at 2 world units per second (0.5 degrees per 1/60 s) for half a
  // second and is let go while moving.
  const float unitsPerPixel = camera.ScreenToWorldPoint({541, 960, 10}).x - camera.ScreenToWorldPoint({540, 960, 10}).x;
  const glm::vec2 centre{540, 960};
  // The position follows from the time elapsed, not from a fixed step per frame: after half a
  // second the pointer has gone 1 world unit, or 15 degrees, at every rate.
  const auto at = [&](int frame) {
    return centre - glm::vec2(2.0f * static_cast<float>(frame / fps) / unitsPerPixel, 0);
  };
  harness.PointerDown(centre);
  harness.StepFrame();
  const int moving = frames(0.5);
  // Stops one short, since the last movement shares its frame with the release.
  for (int i = 1; i < moving; ++i) {
    harness.PointerMove(at(i));
    harness.StepFrame();
  }
  harness.PointerMove(at(moving));
  harness.PointerUp(at(moving));
  harness.StepFrame();
  run.flickAtRelease = TurnedAboutY(object);
  harness.StepFrames(frames(0.5));
  run.flickAfterHalfSecond = TurnedAboutY(object);
  // Long enough for the coast to end, so none of it is left to mix into the key measurement that
  // follows.
  harness.StepFrames(frames(6));
  run.flickAtRest = TurnedAboutY(object);

  // The arrow key held for a second: the turn during its second half, and after the release.
  object.GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
  drag.KeyboardStep = 0.1f;  // 1.5 degrees per 1/60 s
  harness.KeyDown(engine::Key::Left);
  // The first frame of a key press only presses and does not turn, and it lasts longer at a low
  // rate. Measuring from the half second on keeps it out of the result.
  harness.StepFrames(frames(0.5));
  const float before = TurnedAboutY(object);
  harness.StepFrames(frames(0.5));
  run.keysInHalfSecond = TurnedAboutY(object) - before;
  const float held = TurnedAboutY(object);
  harness.KeyUp(engine::Key::Left);
  harness.StepFrames(frames(1));
  run.keysAfterRelease = TurnedAboutY(object) - held;
  return run;
}

TEST(DragFrameRate, TheSameMotionInGameTimeAt30To1000FramesPerSecond) {
  const FrameRateRun reference = RunAt(60);
  // 60 per second: the values as given per frame. Half a second of 0.5 degrees per frame, then a coast
  // of 0.5 * (1 - 0.95^30) / 0.05 in the next half second and 0.5 / 0.05 in all.
  EXPECT_NEAR(reference.flickAtRelease, 15.0f, 1e-2f);
  EXPECT_NEAR(reference.flickAfterHalfSecond - reference.flickAtRelease, 10.0f * (1.0f - std::pow(0.95f, 30.0f)),
              1e-2f);
  EXPECT_NEAR(reference.flickAtRest, 25.0f, 2e-2f);
  EXPECT_NEAR(reference.keysInHalfSecond, 45.0f, 1e-2f);
  EXPECT_NEAR(reference.keysAfterRelease, 0.0f, 1e-4f);
  // Catches amounts or decay applied per frame instead of per time: at 30 frames per second a step
  // is 1 degree, and slowing it by 0.95 per frame would coast 20 degrees instead of 10.
  for (double fps : {30.0, 144.0, 1000.0}) {
    const FrameRateRun run = RunAt(fps);
    EXPECT_NEAR(run.flickAtRelease, reference.flickAtRelease, 2e-2f) << fps;
    EXPECT_NEAR(run.flickAfterHalfSecond, reference.flickAfterHalfSecond, 2e-2f) << fps;
    EXPECT_NEAR(run.flickAtRest, reference.flickAtRest, 2e-2f) << fps;
    EXPECT_NEAR(run.keysInHalfSecond, reference.keysInHalfSecond, 2e-2f) << fps;
    EXPECT_NEAR(run.keysAfterRelease, 0.0f, 1e-4f) << fps;
  }
}

}  // namespace
