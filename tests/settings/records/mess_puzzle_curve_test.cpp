#include <gtest/gtest.h>

#include "settings/records/general_settings.h"

namespace game {
namespace {

TEST(MessPuzzleCurveTest, ConstructorValues) {
  const MessPuzzleCurve curve;
  EXPECT_EQ(curve.sinAmp, 5.0f);
  EXPECT_EQ(curve.sinFreq, 1.0f);
  EXPECT_EQ(curve.linearMOD, 15);
  EXPECT_EQ(curve.messDeltaAngle, 0.0f);
}

TEST(MessPuzzleCurveTest, GetMessTimeGivesTheExactFloats) {
  // Exact float results of the single/double mixed arithmetic with the constructor values.
  const struct {
    int level;
    float expected;
  } cases[] = {{3, 3.7056f}, {4, 7.784013f}, {10, 12.720106f}, {15, 3.2514391f}, {16, 2.4395165f}};
  const MessPuzzleCurve curve;
  for (const auto& c : cases) {
    EXPECT_EQ(curve.GetMessTime(c.level), c.expected) << "level " << c.level;
  }
}

TEST(MessPuzzleCurveTest, RemainderTakesTheSignOfTheLevel) {
  MessPuzzleCurve curve;
  curve.sinAmp = 0;  // leave only the saw-tooth term
  EXPECT_EQ(curve.GetMessTime(17), 2.0f);
  EXPECT_EQ(curve.GetMessTime(-17), -2.0f);
  curve.linearMOD = -4;
  EXPECT_EQ(curve.GetMessTime(7), 3.0f);
}

TEST(MessPuzzleCurveTest, ZeroPeriodHasNoSawTooth) {
  MessPuzzleCurve curve;
  curve.linearMOD = 0;
  const MessPuzzleCurve reference;
  // Only the sine term remains: 3.7056 - 3 for level 3.
  EXPECT_EQ(curve.GetMessTime(3), reference.GetMessTime(3) - 3.0f);
}

}  // namespace
}  // namespace game
