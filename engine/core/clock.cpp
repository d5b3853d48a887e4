/*
 * Turns per-frame deltas into running totals of scaled, unscaled and scene time; NextDelta
 * supplies the delta and BeginFrame applies it.
 */
#include "engine/core/clock.h"

#include <algorithm>

namespace engine {

Clock Clock::Fixed(double fixedDelta) {
  Clock clock(Mode::Fixed);
  clock.fixedDelta_ = fixedDelta;
  return clock;
}

Clock Clock::Real() { return Clock(Mode::Real); }

double Clock::NextDelta() {
  if (mode_ == Mode::Fixed) return fixedDelta_;
  SteadyClock::time_point now = SteadyClock::now();
  double delta = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  return std::clamp(delta, 0.0, maxDelta_);
}

void Clock::BeginFrame(double unscaledDelta) {
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++frameCount_;
  unscaledDeltaTime_ = unscaledDelta;
  // At time scale 0.5, a 0.02 second frame adds 0.01 to game and scene time but 0.02 to unscaled
  // time.
  deltaTime_ = unscaledDelta * timeScale_;
  unscaledTime_ += unscaledDelta;
  time_ += deltaTime_;
  sceneTime_ += deltaTime_;
}

double Clock::RealTime() const {
  if (mode_ == Mode::Fixed) return unscaledTime_;
  return std::chrono::duration<double>(SteadyClock::now() - start_).count();
}

}  // namespace engine
