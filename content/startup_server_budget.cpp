/*
 * Keeps one process-wide deadline: the first Start fixes it, and queries and waits measure against
 * it until SetSeconds or Reset clears it.
 */
#include "content/startup_server_budget.h"

#include <algorithm>

namespace game {

StartupServerBudget::State& StartupServerBudget::Get() {
  static State state;
  return state;
}

void StartupServerBudget::Start() {
  State& state = Get();
  if (!state.end) {
    state.end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(state.seconds));
  }
}

bool StartupServerBudget::Spent() { return Get().end && Clock::now() >= *Get().end; }

double StartupServerBudget::Remaining() {
  const State& state = Get();
  if (!state.end) return state.seconds;
  return std::max(0.0, std::chrono::duration<double>(*state.end - Clock::now()).count());
}

double StartupServerBudget::Seconds() { return Get().seconds; }

void StartupServerBudget::SetSeconds(double seconds) {
  // A negative length becomes 0, so the next Start is spent at once.
  Get().seconds = std::max(0.0, seconds);
  Get().end.reset();
}

void StartupServerBudget::Reset() { Get().end.reset(); }

engine::WaitUntil StartupServerBudget::WaitFor(const engine::Component& owner, engine::RoutineHandle request) {
  // The lambda holds `owner` by reference, so the component must outlive the wait; before Start,
  // only the request's end can resume the waiter.
  return engine::WaitUntil{[&owner, request] { return !owner.IsRoutineRunning(request) || Spent(); }};
}

}  // namespace game
