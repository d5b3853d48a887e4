// Routines: C++20 coroutines that run across frames.
//
//   engine::Routine FadeRoutine(float seconds) {
//     co_await engine::WaitForSeconds{seconds};   // scaled game time
//     co_await engine::NextFrame{};
//     co_await engine::EndOfFrame{};
//   }
//   RoutineHandle h = component.StartRoutine(FadeRoutine(1));
//   ... co_await h;                                 // inside another routine: wait until it ends
//
// A function returning `Routine` whose body uses co_await is a routine. Calling it only creates the
// routine; `Component::StartRoutine` (or `RoutineScheduler::Start`) starts it, and it runs to its first
// wait inside that call. From then on the engine resumes it in the frame (engine/core/engine.h):
//   NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile, a routine waited on:
//       in the routine stage, right after Update, of a later frame (never the frame of the wait);
//   EndOfFrame: in the end-of-frame stage after drawing, of this frame (or of the next frame when
//       awaited during the end-of-frame stage or between frames).
// WaitForSeconds{t} resumes in the first frame whose game time is at least the time of the wait plus
// t (within 1 microsecond, to absorb rounding of summed frame deltas); t <= 0 waits one frame.
// WaitUntil/WaitWhile test their predicate once per frame from the next frame on.
// WaitForWorker waits for work on another thread: it goes on at once when the work is done and
// otherwise tests once per frame like WaitUntil. When the scheduler blocks on workers (runs on the
// fixed clock that must repeat to the frame: RoutineScheduler::SetBlockOnWorkers) the game does not
// move on while a worker works: the routine blocks until the work is done and goes on in the same
// frame, so the run reaches each step at the same frame however fast its workers are.
// Waiting for a routine resumes in the frame after the one in which it ended; a routine that has
// already ended, was stopped, or an empty handle resumes the waiter in the next frame.
// `co_await SomeRoutine()` (an unstarted Routine) starts it on the same owner and waits for it.
//
// Stopping destroys the coroutine frame (its locals' destructors run). A routine may stop itself or
// its owner may be destroyed while it runs: it then ends at its next co_await. Routines are only ever
// resumed by the engine; do not resume them by hand. An exception escaping a routine is logged as an
// error and ends that routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class RoutineScheduler;

// Weak handle to a started routine (slot index + generation); empty by default.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool IsEmpty() const { return generation == 0; }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;  // set when started
    RoutineHandle self;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  // An unstarted routine is destroyed with its Routine object.
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over (to the scheduler); this Routine becomes empty.
  Handle Release() { return std::exchange(handle_, {}); }

  // `co_await SomeRoutine()`: start it on the awaiting routine's owner and wait for it to end.
  struct ChildAwaiter {
    Handle child;
    ~ChildAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle awaiting);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Resume in the next frame's routine stage.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Resume at the end of this frame, after drawing.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Wait `seconds` of scaled game time.
struct WaitForSeconds {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Wait `seconds` of real (unscaled) time.
struct WaitForSecondsRealtime {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Resume in the first frame (after the one of the wait) in which `predicate` returns true.
struct WaitUntil {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Wait for work on another thread (see the header): `isDone` says whether it has finished (never
// blocking), `block` returns once it has. Work that cannot be waited for in place (the browser's network,
// which answers only between frames) gives no `block`: it is tested once per frame even when the
// scheduler blocks on workers.
struct WaitForWorker {
  std::function<bool()> isDone;
  std::function<void()> block;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// Resume in the first frame (after the one of the wait) in which `predicate` returns false.
struct WaitWhile {
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};

// `co_await handle`: wait for a started routine to end.
struct RoutineAwaiter {
  RoutineHandle target;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(RoutineHandle handle) { return RoutineAwaiter{handle}; }

}  // namespace engine
