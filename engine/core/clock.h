// Clock: the engine's one source of time.
//
// Each frame the engine calls `BeginFrame(unscaledDelta)`; everything else reads the clock:
//   Time()              game time in seconds since start, scaled by TimeScale (the frame's time is
//                       already advanced when the frame's callbacks run: frame 1 reads its own delta)
//   SceneTime()         scaled seconds since the current scene was loaded (0 in the scene builder)
//   DeltaTime()         this frame's scaled delta; UnscaledDeltaTime() the real one
//   UnscaledTime()      sum of unscaled deltas since start
//   RealTime()          seconds since start: the wall clock for a real clock, UnscaledTime() for a
//                       fixed one (so tests stay exactly repeatable)
//   FrameCount()        frames begun so far (1 during the first frame, 0 before it)
//
// A fixed clock (tests, headless runs) advances by exactly the delta it is given; a real clock
// measures the wall time between frames with std::chrono::steady_clock, limited to MaxDelta so a
// stall (a breakpoint, a long load) does not turn into one huge step. Times are kept as double.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  enum class Mode { Fixed, Real };

  // A fixed clock; `fixedDelta` is what NextDelta() returns (Engine::Run uses it).
  static Clock Fixed(double fixedDelta = 1.0 / 60.0);
  static Clock Real();

  Mode GetMode() const { return mode_; }
  bool IsFixed() const { return mode_ == Mode::Fixed; }

  // The delta of the next frame: the fixed delta, or the wall time since the last frame (capped).
  double NextDelta();
  // Advances all times by one frame of `unscaledDelta` seconds.
  void BeginFrame(double unscaledDelta);
  // Starts measuring the next real frame delta from now (Engine::Run calls it, so that set-up time
  // before the first frame is not counted as a frame).
  void RestartFrameTimer() { lastFrame_ = SteadyClock::now(); }
  // Scene time restarts (scene load).
  void ResetSceneTime() { sceneTime_ = 0; }

  double Time() const { return time_; }
  double SceneTime() const { return sceneTime_; }
  double DeltaTime() const { return deltaTime_; }
  double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  double UnscaledTime() const { return unscaledTime_; }
  double RealTime() const;
  int64_t FrameCount() const { return frameCount_; }

  // Multiplier of game time; 1 by default, 0 freezes game time (and WaitForSeconds).
  double TimeScale() const { return timeScale_; }
  void SetTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
  double FixedDelta() const { return fixedDelta_; }
  void SetFixedDelta(double delta) { fixedDelta_ = delta; }
  // Upper limit of a real clock's frame delta (seconds), 0.25 by default.
  double MaxDelta() const { return maxDelta_; }
  void SetMaxDelta(double maxDelta) { maxDelta_ = maxDelta; }

 private:
  using SteadyClock = std::chrono::steady_clock;
  explicit Clock(Mode mode) : mode_(mode), start_(SteadyClock::now()), lastFrame_(start_) {}

  Mode mode_;
  SteadyClock::time_point start_;
  SteadyClock::time_point lastFrame_;
  double fixedDelta_ = 1.0 / 60.0;
  double maxDelta_ = 0.25;
  double timeScale_ = 1.0;
  double time_ = 0;
  double sceneTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double unscaledTime_ = 0;
  int64_t frameCount_ = 0;
};

}  // namespace engine
