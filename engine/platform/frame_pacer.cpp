#include "engine/platform/frame_pacer.h"

#include <algorithm>

#include "engine/log/log.h"

namespace engine {

FramePacer::FramePacer(double maxFps, bool vsync) : period_(1.0 / std::max(1.0, maxFps)), pacing_(!vsync) {}

double FramePacer::AfterPresent(double now) {
  if (!started_) {  // the first frame: the schedule starts with the next one
    started_ = true;
    windowStart_ = now;
    next_ = now;
    return 0;
  }
  if (!pacing_) {
    ++windowFrames_;
    const double elapsed = now - windowStart_;
    if (elapsed < kWatchWindow) return 0;
    const double rate = windowFrames_ / elapsed;
    windowStart_ = now;
    windowFrames_ = 0;
    if (rate <= MaxFps() * 1.2) return 0;
    Log::Infof("Vsync does not hold the frame rate ({:.0f} frames per second); capping it at {:.0f}", rate, MaxFps());
    pacing_ = true;
    next_ = now;
  }
  next_ += period_;
  if (next_ < now - period_) next_ = now;  // late by more than a frame: start the schedule anew
  return std::max(0.0, next_ - now);
}

}  // namespace engine
