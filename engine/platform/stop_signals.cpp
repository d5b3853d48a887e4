#include "engine/platform/stop_signals.h"

#include <signal.h>

#include <atomic>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace engine {

namespace {

// Lock-free, so reading and writing it from a signal handler is safe.
std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

void OnStopSignal(int signal) { received.store(signal, std::memory_order_relaxed); }

}  // namespace

void InstallStopSignalHandlers() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls: a signal during a blocking read or write of the store must not fail it.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopSignalReceived() { return received.load(std::memory_order_relaxed) != 0; }

void QuitOnStopSignal(Engine& engine) {
  engine.AddSystem(FrameStage::Input, [seen = false](Engine& e) mutable {
    if (!StopSignalReceived() || seen) return;
    seen = true;
    Log::Info(received.load() == SIGINT ? "Interrupted: quitting" : "Asked to stop: quitting");
    // As when the window closes: what a pause saves or schedules happens before the engine quits.
    e.RaiseApplicationPause(true);
    e.RequestQuit();
  });
}

}  // namespace engine
