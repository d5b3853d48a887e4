#include "engine/tween/ease.h"

#include <gtest/gtest.h>

using engine::Ease;
using engine::EvaluateEase;

namespace {

struct KnownValue {
  Ease ease;
  float progress;
  float expected;
};

}  // namespace

// Values of Penner's curves worked out by hand from their formulas.
TEST(Ease, KnownValues) {
  const KnownValue cases[] = {
      {Ease::Linear, 0.3f, 0.3f},           {Ease::Default, 0.5f, 0.75f},  // out-quad
      {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuart, 0.5f, 0.9375f},       // 1 - 0.5^4
      {Ease::OutQuart, 0.25f, 0.68359375f},  // 1 - 0.75^4
      {Ease::InBack, 0.5f, -0.0876975f},     // 0.25 * (2.70158 * 0.5 - 1.70158)
      {Ease::InBack, 0.25f, -0.0641366f},    // 0.0625 * (2.70158 * 0.25 - 1.70158)
      {Ease::OutBounce, 0.2f, 0.3025f},      // 7.5625 * 0.2^2
      {Ease::OutBounce, 0.5f, 0.765625f},    // 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75
      {Ease::OutBounce, 0.8f, 0.94f},        // 7.5625 * (0.8 - 2.25/2.75)^2 + 0.9375
      {Ease::InBounce, 0.5f, 0.234375f},     // 1 - OutBounce(0.5)
      {Ease::InOutSine, 0.5f, 0.5f},        {Ease::OutCubic, 0.5f, 0.875f},
  };
  for (const KnownValue& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.progress), c.expected, 1e-5f)
        << engine::EaseName(c.ease) << " at " << c.progress;
  }
}

// Every curve starts exactly at 0 and ends exactly at 1, even those whose formula misses the ends
// (exponential) or that leave [0, 1] in between (back, elastic).
TEST(Ease, EveryCurveIsPinnedAtItsEnds) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f) << engine::EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f) << engine::EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f) << engine::EaseName(ease);
    EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f) << engine::EaseName(ease);
    EXPECT_NE(engine::EaseName(ease), "Unknown");
  }
  EXPECT_NEAR(EvaluateEase(Ease::InExpo, 0.001f), 0.001f, 0.0001f);  // the formula's own value near 0
}
