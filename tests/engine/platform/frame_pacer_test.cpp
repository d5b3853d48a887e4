// FramePacer: pacing without vsync, vsync that holds the rate, vsync that does not wait, late frames.
#include "engine/platform/frame_pacer.h"

#include <gtest/gtest.h>

#include "engine/log/log_capture.h"

namespace {

// Presents `frames` frames that each take `work` seconds, sleeping as the pacer says; returns the
// frames per second that came out.
double Present(engine::FramePacer& pacer, double& now, int frames, double work) {
  const double start = now;
  for (int i = 0; i < frames; ++i) {
    now += work;
    now += pacer.AfterPresent(now);
  }
  return frames / (now - start);
}

TEST(FramePacer, WithoutVsyncFastFramesAreHeldAtTheCap) {
  for (double cap : {30.0, 60.0, 144.0}) {
    engine::FramePacer pacer(cap, /*vsync=*/false);
    double now = 10;
    EXPECT_TRUE(pacer.IsPacing());
    EXPECT_NEAR(Present(pacer, now, 600, 0.001), cap, cap * 0.01) << cap;
  }
}

TEST(FramePacer, SlowFramesAreNotDelayedAndALateFrameDoesNotCauseARace) {
  engine::FramePacer pacer(60, false);
  double now = 0;
  EXPECT_NEAR(Present(pacer, now, 100, 0.03), 1 / 0.03, 0.1) << "slower than the cap: no sleep";
  now += 2.0;  // a stall
  EXPECT_EQ(pacer.AfterPresent(now), 0.0);
  // After the stall the next frames keep the period instead of coming back to back.
  double total = 0;
  for (int i = 0; i < 10; ++i) {
    now += 0.001;
    const double wait = pacer.AfterPresent(now);
    total += wait;
    now += wait;
  }
  EXPECT_GT(total, 9 * (1.0 / 60 - 0.001));
}

TEST(FramePacer, VsyncThatHoldsTheRateIsLeftAloneAndVsyncThatDoesNotWaitIsCapped) {
  engine::FramePacer held(60, /*vsync=*/true);
  double now = 0;
  for (int i = 0; i < 300; ++i) {
    now += 1.0 / 60;  // the swap waits for the display
    EXPECT_EQ(held.AfterPresent(now), 0.0);
  }
  EXPECT_FALSE(held.IsPacing());

  engine::LogCapture log;
  engine::FramePacer ignored(60, /*vsync=*/true);
  now = 0;
  Present(ignored, now, 400, 0.002);  // 500 per second for the first half second
  EXPECT_TRUE(ignored.IsPacing());
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Entries()[0].text.starts_with("Vsync does not hold the frame rate (5"));
  EXPECT_TRUE(log.Entries()[0].text.ends_with(" frames per second); capping it at 60"));
  EXPECT_NEAR(Present(ignored, now, 600, 0.002), 60, 0.6);
}

TEST(FramePacer, ACapBelowOneIsOne) { EXPECT_EQ(engine::FramePacer(0, false).MaxFps(), 1.0); }

}  // namespace
