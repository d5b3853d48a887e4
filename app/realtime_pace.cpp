/*
 * Holds the fixed clock back to real time by sleeping at each frame's end until a deadline counted
 * from the first one.
 */
#include "app/realtime_pace.h"

#include <chrono>
#include <thread>

namespace game {

void KeepInStepWithTheWallClock(engine::Engine& engine) {
  using Clock = std::chrono::steady_clock;
  engine.AddSystem(engine::FrameStage::FrameEnd, [start = Clock::time_point{}, first = 0.0](engine::Engine& e) mutable {
    const double time = e.GetClock().UnscaledTime();
    if (start == Clock::time_point{}) {
      start = Clock::now();
      first = time;
      return;
    }
    // The deadline is absolute, so sleep errors do not add up.
    std::this_thread::sleep_until(
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time - first)));
  });
}

}  // namespace game
