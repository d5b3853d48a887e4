// StartupServerBudget: the one time limit of the start-up's server work.
//
// At start-up the configuration manager (settings and packs), the assets manager (the cached bundles'
// text manifests and newer versions) and the localization manager (the table's md5 and the table) ask
// the content server. Each request has its own time-out (`ServerManager::WaitSeconds`), but requests
// made one after another against a server that drips or never answers would add up to many seconds
// before the menu. So the start-up's server work shares one budget: it starts with the first start-up
// request (`Start`) and lasts `Seconds()` (2 s unless set). A start routine waits for its server work only
// until the budget is spent (`Spent`), then goes on with the stored and shipped content; requests still
// under way finish in the background (what the configuration manager receives then is written to the
// persistent data folder for the next start, not applied to the running game).
//
// The budget is wall-clock time (std::chrono::steady_clock) on every clock: it bounds how long a player
// waits for the network, and the fixed clock's time (the sum of frame deltas) says nothing about that —
// frames stepped fast would spend it before a local server could answer, frames stepped slowly would
// stretch it. Tests give a short budget with `SetSeconds`.
#pragma once

#include <chrono>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace game {

class StartupServerBudget {
 public:
  static constexpr double kDefaultSeconds = 2.0;

  // Starts the budget now unless it runs already (the first start-up request of the run).
  static void Start();
  // True once the started budget is used up; false before Start.
  static bool Spent();
  // Seconds left of a started budget (0 once spent; the whole budget before Start).
  static double Remaining();
  static double Seconds();
  // Sets the budget's length (tests, the command line) and forgets a started budget.
  static void SetSeconds(double seconds);
  // Forgets a started budget (a new run in the same process: tests).
  static void Reset();
  // `co_await WaitFor(owner, request)`: resumes once the routine `request` running on `owner` has ended
  // or the budget is spent, whichever comes first (then `owner.IsRoutineRunning(request)` tells which).
  static engine::WaitUntil WaitFor(const engine::Component& owner, engine::RoutineHandle request);

 private:
  using Clock = std::chrono::steady_clock;
  struct State {
    double seconds = kDefaultSeconds;
    std::optional<Clock::time_point> end;
  };
  static State& Get();
};

}  // namespace game
