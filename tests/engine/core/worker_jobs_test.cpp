#include "engine/core/worker_jobs.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace engine {
namespace {

// What a job hands over: its steps, under the mutex, and a wake-up for whoever waits.
struct Handover {
  std::mutex mutex;
  std::condition_variable finished;
  std::vector<int> steps;
  bool done = false;
};

// A job of three steps; the last one marks it done.
WorkerJobs::Step CountingJob(const std::shared_ptr<Handover>& handover, int id) {
  return [handover, id, left = 3]() mutable {
    std::lock_guard lock(handover->mutex);
    handover->steps.push_back(id);
    if (--left > 0) return true;
    handover->done = true;
    handover->finished.notify_all();
    return false;
  };
}

TEST(WorkerJobs, AWaitReturnsOnceTheJobHasRunAllItsSteps) {
  auto handover = std::make_shared<Handover>();
  WorkerJobs::Start(CountingJob(handover, 1));
  std::unique_lock lock(handover->mutex);
  WorkerJobs::Wait(lock, handover->finished, [&] { return handover->done; });
  EXPECT_TRUE(handover->done);
  EXPECT_EQ(handover->steps, (std::vector<int>{1, 1, 1}));
  lock.unlock();
  EXPECT_EQ(WorkerJobs::QueuedCount(), 0u);
}

TEST(WorkerJobs, WithoutThreadsStepsTakeTurnsOnTheCallingThread) {
  if constexpr (kWorkerThreads) GTEST_SKIP() << "built with worker threads";
  auto handover = std::make_shared<Handover>();
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id ranOn;
  WorkerJobs::Start(CountingJob(handover, 1));
  WorkerJobs::Start(CountingJob(handover, 2));
  WorkerJobs::Start([&] {
    ranOn = std::this_thread::get_id();
    return false;
  });
  EXPECT_EQ(WorkerJobs::QueuedCount(), 3u);
  EXPECT_TRUE(handover->steps.empty());  // nothing runs before the queue is run
  // A zero budget still runs one step; the job that has more to do goes to the back.
  EXPECT_TRUE(WorkerJobs::RunFor(std::chrono::microseconds(0)));
  EXPECT_EQ(handover->steps, (std::vector<int>{1}));
  EXPECT_TRUE(WorkerJobs::RunUntil([&] { return handover->steps.size() == 3; }));
  EXPECT_EQ(handover->steps, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(ranOn, caller);
  EXPECT_FALSE(WorkerJobs::RunFor(std::chrono::seconds(1)));
  EXPECT_EQ(handover->steps, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  EXPECT_TRUE(handover->done);
  // Nothing left to run: a wait for something no job will do returns instead of hanging.
  EXPECT_FALSE(WorkerJobs::RunUntil([] { return false; }));
}

}  // namespace
}  // namespace engine
