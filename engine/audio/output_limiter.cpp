#include "engine/audio/output_limiter.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

OutputLimiter::OutputLimiter(const Desc& desc)
    : ceiling_(desc.ceiling > 0 ? desc.ceiling : kCeiling),
      release_(1.0f - std::exp(-1.0f / ((desc.releaseSeconds > 0 ? desc.releaseSeconds : kReleaseSeconds) *
                                        static_cast<float>(desc.rate > 0 ? desc.rate : 44100)))),
      lookahead_(desc.lookaheadFrames > 0 ? desc.lookaheadFrames : kLookaheadFrames) {}

void OutputLimiter::Process(float* samples, size_t frames, int channels) {
  if (channels <= 0) return;
  const auto width = static_cast<size_t>(channels);
  const auto span = static_cast<size_t>(lookahead_);
  if (delay_.size() != span * width) {
    delay_.assign(span * width, 0.0f);
    need_.assign(span, 1.0f);
    at_ = 0;
  }
  for (size_t frame = 0; frame < frames; ++frame) {
    float* const io = samples + frame * width;
    float peak = 0;
    for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::fabs(io[c]));
    const float need = peak > ceiling_ ? ceiling_ / peak * 0.99999f : 1.0f;

    // Every frame in the window, k frames ahead of the one going out, asks for the gain to be at its
    // need for the last half of the look-ahead before it (so the frames leading up to a peak are lowered
    // with it, and no top is cut flat) and on a straight line from 1 down to that need over the first
    // half; the gain now is the lowest of those asks, so it glides down in time for each peak and is at
    // most the outgoing frame's own need (k = 0).
    float target = 1.0f;  // the incoming frame is a whole look-ahead away: its ask is still 1
    const size_t hold = span / 2;
    for (size_t k = 0; k < span; ++k) {
      const float ahead = need_[(at_ + k) % span];
      if (ahead >= 1.0f) continue;
      const float line = k <= hold ? 0.0f : static_cast<float>(k - hold) / static_cast<float>(span - hold);
      target = std::min(target, ahead + (1.0f - ahead) * line);
    }

    // The oldest frame goes out; the incoming one takes its place in the ring.
    float* const slot = &delay_[at_ * width];
    for (size_t c = 0; c < width; ++c) std::swap(io[c], slot[c]);
    need_[at_] = need;
    at_ = (at_ + 1) % span;

    // Back up slowly after a peak, never above what is coming.
    gain_ += (1.0f - gain_) * release_;
    if (gain_ > 0.999f) gain_ = 1.0f;  // within 0.01 dB; a float would never quite arrive at 1 on its own
    gain_ = std::min(gain_, target);
    lowest_ = std::min(lowest_, gain_);
    if (gain_ == 1.0f) continue;
    for (size_t c = 0; c < width; ++c) io[c] *= gain_;
  }
}

}  // namespace engine
