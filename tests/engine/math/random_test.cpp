/*
 * Exercises the random generator's integer ranges, float ranges, unit values and replay from a
 * seed. The generator is reached without an instance and its state carries over from call to call,
 * so tests whose result depends on the draws call InitState first.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

TEST(RandomTest, IntRangeExcludesMaxAndReachesEveryValue) {
  engine::Random::InitState(1234);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = engine::Random::Range(50, 55);
    ASSERT_GE(v, 50);
    ASSERT_LT(v, 55);
    seen.insert(v);
  }
  // With five values and 2000 draws, missing one by chance is practically impossible, so a gap
  // means a wrong range.
  EXPECT_EQ(seen, (std::set<int>{50, 51, 52, 53, 54}));
  for (int i = 0; i < 200; ++i) {
    const int v = engine::Random::Range(-3, -1);
    ASSERT_TRUE(v == -3 || v == -2) << v;
  }
}

TEST(RandomTest, IntRangeEmptyOrReversedGivesMin) {
  EXPECT_EQ(engine::Random::Range(7, 7), 7);
  EXPECT_EQ(engine::Random::Range(9, 2), 9);
  // The maximum is excluded, so 5..6 holds only 5.
  EXPECT_EQ(engine::Random::Range(5, 6), 5);
}

TEST(RandomTest, IntRangeHandlesTheFullIntSpan) {
  engine::Random::InitState(99);
  bool negative = false;
  bool positive = false;
  for (int i = 0; i < 200; ++i) {
    // This span is 2^32 - 1, which overflows int; the width has to be worked out in a wider or
    // unsigned type.
    const int v = engine::Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    negative = negative || v < 0;
    positive = positive || v > 0;
  }
  EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  engine::Random::InitState(7);
  float lowest = 1e9f;
  float highest = -1e9f;
  for (int i = 0; i < 5000; ++i) {
    const float v = engine::Random::Range(-2.5f, 2.5f);
    ASSERT_GE(v, -2.5f);
    // Unlike the int overload, the float one may return its maximum.
    ASSERT_LE(v, 2.5f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    const float u = engine::Random::Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  // Spread over the whole interval, not stuck in a corner.
  EXPECT_LT(lowest, -2.4f);
  EXPECT_GT(highest, 2.4f);
  EXPECT_EQ(engine::Random::Range(3.0f, 3.0f), 3.0f);
  // Reversed float ends still give a value between them, where the int overload returns its first
  // argument.
  const float reversed = engine::Random::Range(4.0f, 1.0f);
  EXPECT_GE(reversed, 1.0f);
  EXPECT_LE(reversed, 4.0f);
}

TEST(RandomTest, SameSeedReplaysTheSameSequence) {
  // Mixes the three kinds of draw, so a replay must match across all of them in the same order.
  auto draw = [] {
    std::vector<float> values;
    for (int i = 0; i < 20; ++i) {
      values.push_back(static_cast<float>(engine::Random::Range(0, 360)));
      values.push_back(engine::Random::Range(-1.0f, 1.0f));
      values.push_back(engine::Random::Value());
    }
    return values;
  };
  engine::Random::InitState(42);
  const auto first = draw();
  engine::Random::InitState(42);
  EXPECT_EQ(draw(), first);
  engine::Random::InitState(43);
  EXPECT_NE(draw(), first);
}

}  // namespace
