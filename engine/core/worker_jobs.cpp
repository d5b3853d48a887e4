/*
 * Runs each job's steps until one returns false, either in a loop on a detached thread or in turns
 * from a queue on the main thread.
 */
#include "engine/core/worker_jobs.h"

#include <deque>
#include <thread>
#include <utility>

namespace engine {

namespace {

// The main thread's queue (used only without threads); a step that has more to do goes to its back.
std::deque<WorkerJobs::Step>& Queue() {
  static std::deque<WorkerJobs::Step> queue;
  return queue;
}

}  // namespace

void WorkerJobs::Start(Step job) {
  if constexpr (kWorkerThreads) {
    std::thread([job = std::move(job)] {
      while (job()) {
      }
    }).detach();
  } else {
    Queue().push_back(std::move(job));
  }
}

bool WorkerJobs::RunOne() {
  std::deque<Step>& queue = Queue();
  if (queue.empty()) return false;
  // Taken off the queue before it runs, so a step may itself start jobs or run queued ones.
  Step step = std::move(queue.front());
  queue.pop_front();
  if (step()) queue.push_back(std::move(step));
  return true;
}

bool WorkerJobs::RunFor(std::chrono::microseconds budget) {
  if constexpr (kWorkerThreads) return false;
  const auto end = std::chrono::steady_clock::now() + budget;
  // The clock is checked after a step, so a long step can overrun the budget.
  while (RunOne() && std::chrono::steady_clock::now() < end) {
  }
  return !Queue().empty();
}

bool WorkerJobs::RunUntil(const std::function<bool()>& ready) {
  if constexpr (!kWorkerThreads) {
    while (!ready() && RunOne()) {
    }
  }
  return ready();
}

size_t WorkerJobs::QueuedCount() { return Queue().size(); }

}  // namespace engine
