/*
 * Checks the clock's scaled, unscaled and scene times, and that routine waits follow the scaled
 * one. BeginFrame applies the time scale in force when it is called, so the order of SetTimeScale
 * and BeginFrame decides each frame's share.
 */
#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Clock;

TEST(Clock, FixedClockTimesAreExactSums) {
  // 0.125 is exact in binary, so the sums carry no rounding.
  Clock clock = Clock::Fixed(0.125);
  EXPECT_EQ(clock.FrameCount(), 0);
  EXPECT_DOUBLE_EQ(clock.NextDelta(), 0.125);
  clock.BeginFrame(0.125);
  clock.SetTimeScale(2);
  clock.BeginFrame(0.125);
  clock.ResetSceneTime();
  clock.SetTimeScale(0);
  clock.BeginFrame(0.125);
  EXPECT_EQ(clock.FrameCount(), 3);
  // The frames ran at scales 1, 2 and 0, adding 0.125, 0.25 and nothing.
  EXPECT_DOUBLE_EQ(clock.Time(), 0.125 + 0.25);
  EXPECT_DOUBLE_EQ(clock.SceneTime(), 0);
  EXPECT_DOUBLE_EQ(clock.DeltaTime(), 0);
  EXPECT_DOUBLE_EQ(clock.UnscaledDeltaTime(), 0.125);
  EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 0.375);
  EXPECT_DOUBLE_EQ(clock.RealTime(), 0.375) << "a fixed clock's real time is its unscaled time";
  clock.SetTimeScale(-1);
  EXPECT_DOUBLE_EQ(clock.TimeScale(), 0);
}

TEST(Clock, RealClockDeltasAreMeasuredAndCapped) {
  Clock clock = Clock::Real();
  clock.SetMaxDelta(0.05);
  // A measured delta varies between runs, so only its bounds are checked.
  double delta = clock.NextDelta();
  EXPECT_GE(delta, 0.0);
  EXPECT_LE(delta, 0.05);
  EXPECT_GE(clock.RealTime(), 0.0);
}

namespace {
class Timer : public engine::Component {
 public:
  bool done = false;

 protected:
  void Start() override { StartRoutine(Wait()); }

 private:
  engine::Routine Wait() {
    co_await engine::WaitForSeconds{0.5};
    done = true;
  }
};
}  // namespace

TEST(Clock, ZeroTimeScaleHoldsGameTimeWaits) {
  engine::Engine engine;
  auto& timer = engine.CreateObject("t").AddComponent<Timer>();
  engine.GetClock().SetTimeScale(0);
  for (int i = 0; i < 10; ++i) engine.Step(0.25);
  EXPECT_FALSE(timer.done);
  engine.GetClock().SetTimeScale(1);
  // The ten frozen steps contributed nothing: the 0.5 wait needs both of these steps.
  engine.Step(0.25);
  EXPECT_FALSE(timer.done);
  engine.Step(0.25);
  EXPECT_TRUE(timer.done);
}
