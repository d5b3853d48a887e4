// WorkerJobs: work done off the frame (opening a bundle, decoding meshes, decoding audio clips). Where
// the platform has threads, each job runs on a thread of its own; where it has none (the browser without
// SharedArrayBuffer, or a build with -DPRISMORA_THREADS=OFF, which runs the same path on the desktop),
// jobs are queued and run on the main thread in a slice of each frame (Engine::Step's end, `RunFor`),
// and a wait for a job's result runs the queued jobs until it is there (`RunUntil`).
//
// A job is a step function run again while it returns true, so a long job (several meshes) gives the
// frame back between its steps when it shares the main thread; on a thread the steps simply follow one
// another. The code around a job is the same on both: results are handed over under a mutex, and a wait
// for a result goes through `Wait` (a condition variable with threads, the queue without).
//
//   WorkerJobs::Start([state] { return state->DecodeNext(); });   // true: more to do
//   std::unique_lock lock(state->mutex);
//   WorkerJobs::Wait(lock, state->finished, [&] { return state->done; });
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace engine {

#if (defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)) || defined(PRISMORA_NO_WORKER_THREADS)
inline constexpr bool kWorkerThreads = false;
#else
inline constexpr bool kWorkerThreads = true;
#endif

class WorkerJobs {
 public:
  // A job's step: returns true while it has more to do.
  using Step = std::function<bool()>;

  // Starts `job`: on a new thread (throws std::system_error as std::thread does when none can be had),
  // or queued for the main thread.
  static void Start(Step job);

  // Without threads: runs queued steps, in turn, until `budget` is spent (at least one step) or none is
  // left. Returns whether jobs remain. With threads it does nothing and returns false.
  static bool RunFor(std::chrono::microseconds budget);
  // Without threads: runs queued steps until `ready()` or none is left. Returns `ready()`. With threads
  // it only returns `ready()`.
  static bool RunUntil(const std::function<bool()>& ready);
  // Jobs queued for the main thread (0 with threads).
  static size_t QueuedCount();

  // Waits until `ready()` holds, with `lock` held on entry and on return: a wait on `finished` with
  // threads; without, the queued jobs run (with `lock` released) until it holds or none is left.
  template <class Ready>
  static void Wait(std::unique_lock<std::mutex>& lock, std::condition_variable& finished, Ready ready) {
    if constexpr (kWorkerThreads) {
      finished.wait(lock, ready);
    } else {
      while (!ready()) {
        lock.unlock();
        const bool ran = RunOne();
        lock.lock();
        if (!ran) return;  // nothing left that could make it hold
      }
    }
  }

 private:
  // Runs the next queued step; false when the queue is empty.
  static bool RunOne();
};

}  // namespace engine
