// RoutineScheduler: owns started routines and resumes them when their waits are over.
//
// Each started routine has a slot (coroutine handle, owner component, what it waits for); handles are
// slot index + generation, so a stale handle is recognised. The engine calls `ResumeFrameWaits` once per
// frame right after Update and `ResumeEndOfFrameWaits` after drawing. Routines are resumed in the
// order in which they last started waiting; a routine that waits again, or one started meanwhile, is
// not resumed twice in one stage.
//
// A coroutine frame is destroyed when the routine finishes or is stopped; a routine that is executing
// (or inside a wait's set-up) when it is stopped is destroyed as soon as it next suspends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/containers/slot_pool.h"
#include "engine/core/routine.h"

namespace engine {

class Clock;
class Component;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock);
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts `routine`, owned by `owner` (may be null: an engine-level routine). It runs to its first
  // wait inside this call. Returns an empty handle for an empty Routine.
  RoutineHandle Start(Component* owner, Routine routine);
  // Stops a running routine; waiters on it resume in the next frame. Unknown handles are ignored.
  void Stop(RoutineHandle handle);
  // Stops every routine owned by `owner`.
  void StopAllOwnedBy(Component& owner);
  // Stops every routine (engine teardown).
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  // The owner of a running routine (null for engine-level ones or stale handles).
  Component* OwnerOf(RoutineHandle handle) const;
  size_t RunningCount() const { return runningCount_; }
  // Whether a WaitForWorker blocks until its worker is done instead of waiting frames (off by default).
  // Runs on the fixed clock that must repeat to the frame (headless runs, recordings, replays) turn it
  // on; work handed to workers must then finish without the main thread (tests that hold a worker's
  // job until they run it keep it off).
  void SetBlockOnWorkers(bool block) { blockOnWorkers_ = block; }
  bool BlocksOnWorkers() const { return blockOnWorkers_; }
  // Whether a routine goes on in the next frame whatever happens meanwhile (it waits NextFrame, or for
  // a routine that has ended): a frame loop with nothing to wait for need not sleep before that frame.
  bool HasRoutineDueNextFrame() const;

  // Frame stages, called by the engine.
  void ResumeFrameWaits();
  void ResumeEndOfFrameWaits();

  // ---- used by the awaiters in routine.h ----
  enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Routine, Until, While };
  struct WaitDesc {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;
    RoutineHandle target{};
    const std::function<bool()>* predicate = nullptr;
  };
  // Registers the wait of the suspended routine `self`.
  void Suspend(RoutineHandle self, const WaitDesc& wait);
  // Starts `child` on the owner of `parent` and makes `parent` wait for it.
  void StartChildAndWait(RoutineHandle parent, Routine::Handle child);

 private:
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    bool live = false;       // started and not yet finished or stopped (its pool slot is current)
    bool executing = false;  // inside resume(): may not be destroyed now
    WaitKind kind = WaitKind::None;
    int64_t waitFrame = 0;
    double deadline = 0;
    RoutineHandle target{};
    const std::function<bool()>* predicate = nullptr;
    std::vector<RoutineHandle> waiters;  // routines waiting for this one
  };

  Slot* Find(RoutineHandle handle);
  const Slot* Find(RoutineHandle handle) const;
  RoutineHandle Allocate(Component* owner, Routine::Handle handle);
  void Resume(RoutineHandle handle);
  bool IsDue(RoutineHandle handle);
  // Marks the routine ended (finished or stopped): invalidates the handle, wakes waiters, detaches
  // from the owner, and destroys the frame unless it is executing.
  void End(uint32_t index);
  void DestroyFrame(uint32_t index);

  const Clock& clock_;
  // A routine's slot is retired when it ends and released once its frame is destroyed.
  SlotPool<Slot> slots_;
  std::vector<RoutineHandle> frameWaits_;
  std::vector<RoutineHandle> frameScratch_;
  std::vector<RoutineHandle> endOfFrameWaits_;
  std::vector<RoutineHandle> endOfFrameScratch_;
  size_t runningCount_ = 0;
  bool blockOnWorkers_ = false;
};

}  // namespace engine
