#include "engine/audio/output_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

OutputLimiter::OutputLimiter(const Desc& desc)
    : ceiling_(desc.ceiling > 0 ? desc.ceiling : kCeiling),
      release_(1.0f - std::exp(-1.0f / ((desc.releaseSeconds > 0 ? desc.releaseSeconds : kReleaseSeconds) *
                                        static_cast<float>(desc.rate > 0 ? desc.rate : 44100)))) {}

void OutputLimiter::Process(float* samples, size_t frames, int channels) {
  if (channels <= 0) return;
  const auto width = static_cast<size_t>(channels);
  for (size_t frame = 0; frame < frames; ++frame) {
    float* const at = samples + frame * width;
    float peak = 0;
    for (size_t c = 0; c < width; ++c) peak = std::max(peak, std::fabs(at[c]));
    // Release first, then attack: the gain never lets this frame's peak past the ceiling.
    gain_ += (1.0f - gain_) * release_;
    if (gain_ > 0.999f) gain_ = 1.0f;  // within 0.01 dB; a float would never quite arrive at 1 on its own
    if (peak * gain_ > ceiling_) gain_ = ceiling_ / peak * 0.99999f;  // below the ceiling after rounding
    lowest_ = std::min(lowest_, gain_);
    if (gain_ == 1.0f) continue;
    for (size_t c = 0; c < width; ++c) at[c] *= gain_;
  }
}

}  // namespace engine
