/*
 * Checks the float helpers for angles, interpolation and comparison against hand-worked values.
 * The tests share no state and need no engine object, so they can run in any order.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MathTest, WrapAngle360StaysInRange) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {
      {0, 0},    {360, 0},         {-0.0f, 0}, {720, 0},    {-90, 270},
      {-360, 0}, {359.5f, 359.5f}, {450, 90},  {-1e-9f, 0}, {1e6f + 30, std::fmod(1e6f + 30, 360.0f)}};
  for (const auto& c : cases) {
    const float r = engine::WrapAngle360(c.in);
    EXPECT_FLOAT_EQ(r, c.out) << c.in;
    // EXPECT_FLOAT_EQ takes -0.0 as equal to 0, so the sign is checked apart; -0.0f and -360 could
    // otherwise pass as negative zero.
    EXPECT_FALSE(std::signbit(r)) << c.in;
    // -1e-9f + 360 rounds to 360.0f in float, so simply adding a turn to a negative remainder
    // would break this bound.
    EXPECT_LT(r, 360.0f) << c.in;
  }
}

TEST(MathTest, DeltaAngleIsShortestSignedTurn) {
  EXPECT_FLOAT_EQ(engine::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(engine::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(engine::DeltaAngle(0, 180), 180);
  // Half a turn is +180 from either side, never -180.
  EXPECT_FLOAT_EQ(engine::DeltaAngle(180, 0), 180);
  EXPECT_FLOAT_EQ(engine::DeltaAngle(-720, 45), 45);
}

TEST(MathTest, ClampLerpInverseLerp) {
  EXPECT_EQ(engine::Clamp(5, 0, 3), 3);
  EXPECT_EQ(engine::Clamp(-1, 0, 3), 0);
  EXPECT_EQ(engine::Clamp01(0.25f), 0.25f);
  EXPECT_EQ(engine::Lerp(10, 20, 1.5f), 20);
  EXPECT_EQ(engine::Lerp(10, 20, 0.5f), 15);
  EXPECT_EQ(engine::LerpUnclamped(10, 20, 1.5f), 25);
  EXPECT_EQ(engine::InverseLerp(10, 20, 15), 0.5f);
  EXPECT_EQ(engine::InverseLerp(10, 20, 30), 1.0f);
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_EQ(engine::InverseLerp(4, 4, 4), 0.0f);
}

TEST(MathTest, ApproximatelyScalesWithMagnitude) {
  EXPECT_TRUE(engine::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(engine::Approximately(1.0f, 1.001f));
  EXPECT_TRUE(engine::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(engine::Approximately(1e6f, 1e6f + 5.0f));
  EXPECT_TRUE(engine::Approximately(0.0f, 1e-7f));
}

}  // namespace
