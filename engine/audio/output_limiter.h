// OutputLimiter: keeps the mixed output below full scale.
//
// The mixer sums every sounding voice (the music and the interface sounds) in floating point, so a
// success sound over loud music can add up past full scale; converted to the device's integers that
// would clip. The limiter runs on the summed block, before the conversion: a look-ahead peak limiter.
// The output is the input delayed by `lookaheadFrames`; the gain needed by every frame in that window is
// known before the frame goes out, so the gain glides down ahead of a peak (each frame in the window
// asks for its need over the last half of the look-ahead before it and a straight line from 1 down to
// it over the first half; the gain follows the lowest ask) instead
// of cutting its top flat, and comes back to 1 with a smooth
// release (`releaseSeconds`). All channels share one gain, so the stereo image stays put. The gain is never above the
// outgoing frame's own need, so nothing passes the ceiling. A quiet mix passes untouched, only delayed.
//
// The audio device installs one on the mixer's output (engine/audio/audio_device.h); it runs on the
// audio thread, and holds only its own state.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class OutputLimiter {
 public:
  struct Desc {
    float ceiling = 0;         // the highest output sample, linear; 0: kCeiling
    float releaseSeconds = 0;  // time constant of the gain's return to 1; 0: kReleaseSeconds
    int rate = 0;              // frames per second; 0: 44100
    int lookaheadFrames = 0;   // the delay the limiter looks ahead by; 0: kLookaheadFrames
  };
  // -1 dBFS: what is left of the headroom absorbs the rounding to 16 bits and a resampler's overshoot.
  static constexpr float kCeiling = 0.891f;
  static constexpr float kReleaseSeconds = 0.25f;
  static constexpr int kLookaheadFrames = 96;  // about 2 ms at 44.1 kHz

  OutputLimiter() : OutputLimiter(Desc{}) {}
  explicit OutputLimiter(const Desc& desc);

  // Limits `frames` interleaved frames of `channels` samples in place (the output lags the input by the
  // look-ahead; the channel count must stay the same from call to call).
  void Process(float* samples, size_t frames, int channels);
  // The gain applied to the last frame (1 when not limiting).
  float Gain() const { return gain_; }
  // The lowest gain applied since construction, for the log and tests.
  float LowestGain() const { return lowest_; }
  int Lookahead() const { return lookahead_; }

 private:
  float ceiling_;
  float release_;  // per-frame share of the distance back to 1
  int lookahead_;
  float gain_ = 1;
  float lowest_ = 1;
  // The delayed frames (a ring of lookahead_ frames) and the gains they need.
  std::vector<float> delay_;
  std::vector<float> need_;
  size_t at_ = 0;  // the ring's oldest frame
};

}  // namespace engine
