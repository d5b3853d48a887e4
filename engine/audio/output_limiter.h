// OutputLimiter: keeps the mixed output below full scale.
//
// The mixer sums every sounding voice (the music and the interface sounds) in floating point, so a
// success sound over loud music can add up past full scale; converted to the device's integers that
// would clip. The limiter runs on the summed block, before the conversion: a peak limiter with an
// instant attack (a frame that would pass the ceiling is scaled to it, all channels alike, so the
// stereo image stays put) and a smooth release (the gain comes back to 1 over `releaseSeconds`). A
// quiet mix passes untouched, bit for bit.
//
// The audio device installs one on the mixer's output (engine/audio/audio_device.h); it runs on the
// audio thread, and holds only its own state.
#pragma once

#include <cstddef>

namespace engine {

class OutputLimiter {
 public:
  struct Desc {
    float ceiling = 0;         // the highest output sample, linear; 0: kCeiling
    float releaseSeconds = 0;  // time constant of the gain's return to 1; 0: kReleaseSeconds
    int rate = 0;              // frames per second; 0: 44100
  };
  // -1 dBFS: what is left of the headroom absorbs the rounding to 16 bits and a resampler's overshoot.
  static constexpr float kCeiling = 0.891f;
  static constexpr float kReleaseSeconds = 0.25f;

  OutputLimiter() : OutputLimiter(Desc{}) {}
  explicit OutputLimiter(const Desc& desc);

  // Limits `frames` interleaved frames of `channels` samples in place.
  void Process(float* samples, size_t frames, int channels);
  // The gain applied to the last frame (1 when not limiting).
  float Gain() const { return gain_; }
  // The lowest gain applied since construction, for the log and tests.
  float LowestGain() const { return lowest_; }

 private:
  float ceiling_;
  float release_;  // per-frame share of the distance back to 1
  float gain_ = 1;
  float lowest_ = 1;
};

}  // namespace engine
