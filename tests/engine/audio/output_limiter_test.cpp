// The output limiter: what passes untouched (only delayed), what is held at the ceiling without its top
// cut flat, and how the gain comes back.
#include "engine/audio/output_limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::OutputLimiter;

// A stereo sine of `amplitude` (linear), `seconds` long at 44.1 kHz.
std::vector<float> Sine(float amplitude, float seconds, float hz = 440) {
  const auto frames = static_cast<size_t>(seconds * 44100);
  std::vector<float> out(frames * 2);
  for (size_t i = 0; i < frames; ++i)
    out[2 * i] = out[2 * i + 1] =
        amplitude * std::sin(2 * static_cast<float>(M_PI) * hz * static_cast<float>(i) / 44100);
  return out;
}

float Peak(const std::vector<float>& samples, size_t from = 0) {
  float peak = 0;
  for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// The longest run of consecutive frames at the output's own peak (a flat top: what clipping leaves).
int LongestRunAtPeak(const std::vector<float>& samples) {
  const float peak = Peak(samples);
  int best = 0, run = 0;
  for (size_t i = 0; i < samples.size(); i += 2) {
    run = std::fabs(samples[i]) >= peak * 0.9999f ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

TEST(OutputLimiter, HoldsEveryLevelBelowTheCeilingWithoutFlatTopsAndLeavesQuietOnesAlone) {
  struct Case {
    float amplitude;
    bool touched;
  };
  for (const Case c : {Case{0.5f, false}, Case{0.89f, false}, Case{1.0f, true}, Case{1.9f, true}, Case{6.0f, true}}) {
    std::vector<float> samples = Sine(c.amplitude, 0.2f);
    const std::vector<float> original = samples;
    OutputLimiter limiter;
    // In blocks of the device's size: the state carries over from one block to the next.
    for (size_t at = 0; at < samples.size(); at += 2048)
      limiter.Process(samples.data() + at, std::min<size_t>(1024, (samples.size() - at) / 2), 2);
    EXPECT_LE(Peak(samples), OutputLimiter::kCeiling) << c.amplitude;
    const auto delay = static_cast<size_t>(limiter.Lookahead()) * 2;
    const bool same = std::equal(original.begin(), original.end() - static_cast<std::ptrdiff_t>(delay),
                                 samples.begin() + static_cast<std::ptrdiff_t>(delay));
    EXPECT_EQ(!same, c.touched) << c.amplitude << ": a quiet signal comes out as it went in, only delayed";
    if (c.touched) {
      // Limited, not crushed, and no flat tops: the gain came down ahead of each peak.
      EXPECT_GT(Peak(samples, samples.size() / 2), 0.8f * OutputLimiter::kCeiling) << c.amplitude;
      EXPECT_LE(LongestRunAtPeak(samples), 2) << c.amplitude;
    }
  }
}

TEST(OutputLimiter, ChannelsShareOneGainAndTheGainReturnsAfterTheLoudPart) {
  // A loud left channel over a quiet right one, then quiet on both.
  std::vector<float> samples = Sine(2.0f, 0.1f);
  for (size_t i = 1; i < samples.size(); i += 2) samples[i] *= 0.1f;
  const size_t loudFrames = samples.size() / 2;
  const std::vector<float> quiet = Sine(0.3f, 2.0f);
  samples.insert(samples.end(), quiet.begin(), quiet.end());
  OutputLimiter limiter;
  limiter.Process(samples.data(), samples.size() / 2, 2);
  EXPECT_NEAR(limiter.LowestGain(), OutputLimiter::kCeiling / 2.0f, 0.01f);
  // The right channel was lowered with the left: the image does not shift.
  for (size_t i = 2 * static_cast<size_t>(limiter.Lookahead()); i < 2 * loudFrames; i += 2) {
    if (std::fabs(samples[i]) > 0.5f) {
      ASSERT_NEAR(samples[i + 1] / samples[i], 0.1f, 1e-4f) << i / 2;
    }
  }
  // A second after the loud part the quiet sine plays at its own level again.
  EXPECT_FLOAT_EQ(limiter.Gain(), 1.0f);
  EXPECT_NEAR(Peak(samples, samples.size() - 44100), 0.3f, 1e-3f);
}

}  // namespace
