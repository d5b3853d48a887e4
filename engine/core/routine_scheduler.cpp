/*
 * Runs coroutines across frames by giving each started routine a slot and resuming it when its
 * wait is over. An awaiter describes its wait, Suspend stores that in the slot and queues the
 * handle on the frame list or the end-of-frame list, and a pass over each list resumes what is
 * due. Ending has two steps: End takes the slot out of use, then DestroyFrame frees the coroutine
 * and the slot, which is put off while the coroutine's own code is running. Resumed routines,
 * predicates and destructors can call back into the scheduler and grow the slot table, so slots
 * are looked up again after them.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// Slack when comparing a deadline with summed frame deltas.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// ---- awaiters ----

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    // Rethrows the exception being handled so that the catch clauses can tell its type. After this
    // returns the coroutine reaches its final suspend point, so Resume sees it as done and ends it
    // normally, waking its waiters.
    throw;
  } catch (const std::exception& error) {
    Log::Error(std::string("Unhandled exception in a routine: ") + error.what());
  } catch (...) {
    Log::Error("Unhandled exception in a routine");
  }
}

void Routine::ChildAwaiter::await_suspend(Handle awaiting) {
  // Emptying `child` passes ownership to the scheduler; otherwise the awaiter's destructor would
  // destroy a coroutine that a slot still refers to.
  awaiting.promise().scheduler->StartChildAndWait(awaiting.promise().self, std::exchange(child, {}));
}

void NextFrame::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self, {.kind = RoutineScheduler::WaitKind::NextFrame});
}

void EndOfFrame::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self, {.kind = RoutineScheduler::WaitKind::EndOfFrame});
}

void WaitForSeconds::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self,
                                        {.kind = RoutineScheduler::WaitKind::Seconds, .seconds = seconds});
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self,
                                        {.kind = RoutineScheduler::WaitKind::SecondsRealtime, .seconds = seconds});
}

void WaitUntil::await_suspend(Routine::Handle awaiting) const {
  // Passing a pointer is enough: the awaiter, and the predicate in it, stay in the suspended
  // coroutine's frame until the routine resumes or is destroyed.
  awaiting.promise().scheduler->Suspend(awaiting.promise().self,
                                        {.kind = RoutineScheduler::WaitKind::Until, .predicate = &predicate});
}

bool WaitForWorker::await_suspend(Routine::Handle awaiting) const {
  RoutineScheduler& scheduler = *awaiting.promise().scheduler;
  // Returning false from await_suspend continues the coroutine at once, without a slot change or a
  // frame's delay. Work without a `block` function falls through to the polling below.
  if (scheduler.BlocksOnWorkers() && block) {
    block();
    return false;
  }
  if (isDone()) return false;
  scheduler.Suspend(awaiting.promise().self, {.kind = RoutineScheduler::WaitKind::Until, .predicate = &isDone});
  return true;
}

void WaitWhile::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self,
                                        {.kind = RoutineScheduler::WaitKind::While, .predicate = &predicate});
}

void RoutineAwaiter::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().scheduler->Suspend(awaiting.promise().self,
                                        {.kind = RoutineScheduler::WaitKind::Routine, .target = target});
}

// ---- scheduler ----

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() {
  StopAll();
  for (uint32_t index = 0; index < slots_.Size(); ++index) {
    if (Routine::Handle handle = std::exchange(slots_[index].handle, {})) handle.destroy();
  }
}

RoutineScheduler::Slot* RoutineScheduler::Find(RoutineHandle handle) {
  Slot* slot = slots_.Find({handle.index, handle.generation});
  // An ended slot stays occupied until its coroutine is destroyed, so `live` is tested too; a
  // routine stopped while it runs is already gone to callers.
  return slot && slot->live ? slot : nullptr;
}

const RoutineScheduler::Slot* RoutineScheduler::Find(RoutineHandle handle) const {
  return const_cast<RoutineScheduler*>(this)->Find(handle);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const { return Find(handle) != nullptr; }

Component* RoutineScheduler::OwnerOf(RoutineHandle handle) const {
  const Slot* slot = Find(handle);
  return slot ? slot->owner : nullptr;
}

// Takes over the coroutine and resets what a reused slot may still hold. The promise must know its
// scheduler and handle before the first resume, because the awaiters reach the scheduler through
// them.
RoutineHandle RoutineScheduler::Allocate(Component* owner, Routine::Handle handle) {
  const SlotId id = slots_.Acquire();
  const uint32_t index = id.index;
  Slot& slot = slots_[index];
  slot.handle = handle;
  slot.owner = owner;
  slot.live = true;
  slot.executing = false;
  slot.kind = WaitKind::None;
  slot.target = {};
  slot.predicate = nullptr;
  slot.waiters.clear();
  ++runningCount_;
  RoutineHandle result{index, id.generation};
  handle.promise().scheduler = this;
  handle.promise().self = result;
  if (owner) owner->routines_.push_back(result);
  return result;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine) return {};
  RoutineHandle handle = Allocate(owner, routine.Release());
  // Runs the routine to its first wait, so a routine that never waits has already ended when its
  // handle is returned.
  Resume(handle);
  return handle;
}

void RoutineScheduler::StartChildAndWait(RoutineHandle parent, Routine::Handle child) {
  Slot* slot = Find(parent);
  // The parent was stopped while it ran, so the child is destroyed without having started.
  if (!slot) {
    if (child) child.destroy();
    return;
  }
  RoutineHandle started;
  if (child) {
    // Allocating or running the child may grow the table, so `slot` is not used past this call;
    // Suspend finds the parent again by handle.
    started = Allocate(slot->owner, child);
    Resume(started);
  }
  // If the child is empty or ended during its first run, `started` finds no live slot and the
  // parent simply waits for the next frame.
  Suspend(parent, {.kind = WaitKind::Routine, .target = started});
}

void RoutineScheduler::Resume(RoutineHandle handle) {
  const uint32_t index = handle.index;
  Routine::Handle coroutine;
  {
    Slot& slot = slots_[index];
    slot.kind = WaitKind::None;
    slot.predicate = nullptr;
    // While this is set, End leaves the coroutine frame alone, since destroying it would pull the
    // locals from under running code.
    slot.executing = true;
    coroutine = slot.handle;
  }
  coroutine.resume();
  // The slot table may have grown meanwhile: look the slot up again.
  Slot& slot = slots_[index];
  slot.executing = false;
  if (slot.live && coroutine.done()) {
    End(index);
  } else if (!slot.live) {
    DestroyFrame(index);  // stopped while it ran
  }
}

void RoutineScheduler::Suspend(RoutineHandle self, const WaitDesc& wait) {
  Slot* slot = Find(self);
  if (!slot) return;  // stopped while it ran: it is destroyed once it has suspended
  slot->kind = wait.kind;
  slot->waitFrame = clock_.FrameCount();
  switch (wait.kind) {
    case WaitKind::Seconds:
      // With a game time of 10.0 and a wait of 0.5 the deadline is 10.5; IsDue's slack then
      // accepts a summed time of 10.4999995.
      slot->deadline = clock_.Time() + wait.seconds;
      break;
    case WaitKind::SecondsRealtime:
      slot->deadline = clock_.RealTime() + wait.seconds;
      break;
    case WaitKind::Routine: {
      // A routine waiting for itself would never wake, so that case is treated like a target that
      // is already over.
      Slot* target = wait.target == self ? nullptr : Find(wait.target);
      if (target) {
        slot->target = wait.target;
        // The waiter also goes on the frame list below, where IsDue keeps answering false until
        // End of the target turns the wait into a NextFrame one.
        target->waiters.push_back(self);
      } else {
        slot->kind = WaitKind::NextFrame;  // already over: resume in the next frame
      }
      break;
    }
    case WaitKind::Until:
    case WaitKind::While:
      slot->predicate = wait.predicate;
      break;
    case WaitKind::EndOfFrame:
      endOfFrameWaits_.push_back(self);
      // Returns early to stay off the frame list, which would otherwise hold the handle as well.
      return;
    default:
      break;
  }
  frameWaits_.push_back(self);
}

bool RoutineScheduler::IsDue(RoutineHandle handle) {
  Slot* slot = Find(handle);
  // A wait made in frame 7 is first considered in frame 8, even if its time or condition is met
  // earlier.
  if (!slot || clock_.FrameCount() <= slot->waitFrame) return false;
  switch (slot->kind) {
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Seconds:
      return clock_.Time() + kTimeEpsilon >= slot->deadline;
    case WaitKind::SecondsRealtime:
      return clock_.RealTime() + kTimeEpsilon >= slot->deadline;
    case WaitKind::Until:
    case WaitKind::While: {
      // The predicate lives in the coroutine frame: keep the frame alive while it runs, even if the
      // predicate stops this routine.
      const uint32_t index = handle.index;
      const bool until = slot->kind == WaitKind::Until;
      const std::function<bool()>* predicate = slot->predicate;
      slot->executing = true;
      bool result = (*predicate)();
      // Indexes the table afresh because the predicate may have started routines and moved the
      // slots.
      slots_[index].executing = false;
      if (!slots_[index].live) {
        DestroyFrame(index);
        return false;
      }
      return until ? result : !result;
    }
    default:
      return false;
  }
}

// Counts only plain next-frame waits, including those End made from waits on a finished routine.
// Timed and predicate waits don't count, even if they would turn out to be due.
bool RoutineScheduler::HasRoutineDueNextFrame() const {
  return std::any_of(frameWaits_.begin(), frameWaits_.end(), [this](RoutineHandle handle) {
    const Slot* slot = Find(handle);
    return slot && slot->kind == WaitKind::NextFrame;
  });
}

void RoutineScheduler::ResumeFrameWaits() {
  frameScratch_.clear();
  // Waits made during the pass land in the emptied list, so each queued handle is handled once and
  // a resumed routine can't be picked up again in the same pass.
  frameScratch_.swap(frameWaits_);
  for (size_t k = 0; k < frameScratch_.size(); ++k) {
    RoutineHandle handle = frameScratch_[k];
    if (!Find(handle)) continue;
    bool due = IsDue(handle);
    if (!Find(handle)) continue;  // a predicate may have stopped it
    if (due) {
      Resume(handle);
    } else {
      // Not due yet, so it is queued again for the next pass. Stopped routines are dropped above
      // instead, which is how their stale handles leave the list.
      frameWaits_.push_back(handle);
    }
  }
  frameScratch_.clear();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
  endOfFrameScratch_.clear();
  // A routine that awaits EndOfFrame again while being resumed here goes into the fresh list and
  // runs in the next pass, not in an endless loop.
  endOfFrameScratch_.swap(endOfFrameWaits_);
  for (size_t k = 0; k < endOfFrameScratch_.size(); ++k) {
    RoutineHandle handle = endOfFrameScratch_[k];
    if (Find(handle)) Resume(handle);
  }
  endOfFrameScratch_.clear();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Find(handle)) End(handle.index);
}

void RoutineScheduler::StopAllOwnedBy(Component& owner) {
  if (owner.routines_.empty()) return;
  // Walks a copy because End erases each handle from the owner's list.
  std::vector<RoutineHandle> owned = owner.routines_;
  for (RoutineHandle handle : owned) Stop(handle);
}

void RoutineScheduler::StopAll() {
  for (uint32_t index = 0; index < slots_.Size(); ++index) {
    if (slots_[index].live) End(index);
  }
}

void RoutineScheduler::End(uint32_t index) {
  Slot& slot = slots_[index];
  if (!slot.live) return;
  RoutineHandle self{index, slots_.Generation(index)};
  // Cleared before anything else can run, so a nested Stop from a destructor finds nothing to end.
  // `self` was built first to match the handle that the owner and the waiters stored.
  slot.live = false;
  slots_.Retire(index);
  --runningCount_;
  std::vector<RoutineHandle> waiters = std::move(slot.waiters);
  slot.waiters.clear();
  if (Component* owner = slot.owner) {
    auto& owned = owner->routines_;
    owned.erase(std::remove(owned.begin(), owned.end(), self), owned.end());
  }
  slot.owner = nullptr;
  for (RoutineHandle waiter : waiters) {
    Slot* waiting = Find(waiter);
    if (waiting && waiting->kind == WaitKind::Routine && waiting->target == self) {
      waiting->kind = WaitKind::NextFrame;
      // Stamping the current frame delays the waiter: if the target ends in frame 12, the waiter
      // resumes in frame 13, even when it comes later in the pass now running.
      waiting->waitFrame = clock_.FrameCount();
    }
  }
  // When the routine is executing, Resume or IsDue destroys the frame once its code has returned.
  if (!slots_[index].executing) DestroyFrame(index);
}

void RoutineScheduler::DestroyFrame(uint32_t index) {
  // The handle is taken out first so the coroutine can't be destroyed twice, and the slot is
  // released last so that routines started by those destructors can't reuse it meanwhile.
  Routine::Handle handle = std::exchange(slots_[index].handle, {});
  if (handle) handle.destroy();  // may run destructors that start or stop other routines
  slots_.Release(index);
}

}  // namespace engine
