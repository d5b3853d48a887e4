#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "lifecycle_support.h"

using engine::Engine;
using engine::EngineDesc;
using engine::GameObject;
using engine::Routine;
using engine::RoutineHandle;
using Strings = std::vector<std::string>;

namespace {

constexpr double kDt = 0.25;  // exact in binary, so summed times are exact

// A component that notes "<frame>:<what>" for the routines it runs, and the stages around them.
class Host : public engine::Component {
 public:
  // Keeps only the pointer, so the log must outlive the component.
  explicit Host(Strings* log) : log_(log) {}

  // The frame number is read at the moment of the call, so anything noted before the first Step is
  // marked with frame 0.
  void Note(const std::string& what) {
    log_->push_back(std::to_string(GetEngine().GetClock().FrameCount()) + ":" + what);
  }

  Routine Waits(engine::WaitForSeconds wait, std::string name) {
    Note(name + " begin");
    co_await wait;
    Note(name + " end");
  }
  Routine Frames(int count, std::string name) {
    Note(name + " begin");
    for (int i = 0; i < count; ++i) co_await engine::NextFrame{};
    Note(name + " end");
  }
  Routine EndOfFrames(std::string name) {
    Note(name + " begin");
    co_await engine::EndOfFrame{};
    Note(name + " eof1");
    co_await engine::EndOfFrame{};
    Note(name + " eof2");
  }
  Routine Awaits(RoutineHandle other, std::string name) {
    Note(name + " begin");
    co_await other;
    Note(name + " end");
  }
  Routine AwaitsChild(std::string name) {
    Note(name + " begin");
    co_await Frames(2, name + "/child");
    Note(name + " end");
  }
  Routine Until(std::function<bool()> predicate, std::string name) {
    co_await engine::WaitUntil{std::move(predicate)};
    Note(name + " end");
  }
  Routine Worker(std::function<bool()> isDone, std::function<void()> block, std::string name) {
    Note(name + " begin");
    co_await engine::WaitForWorker{std::move(isDone), std::move(block)};
    Note(name + " end");
  }
  Routine While(std::function<bool()> predicate, std::string name) {
    co_await engine::WaitWhile{std::move(predicate)};
    Note(name + " end");
  }

 protected:
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }

 private:
  Strings* log_;
};

// Locals whose destructor tells that the coroutine frame was freed.
struct Sentinel {
  int* destroyed;
  // Counts through a pointer because the result has to be read after the Sentinel itself is gone.
  ~Sentinel() { ++*destroyed; }
};

// The loop has no exit, so the counter can only rise when something outside destroys the suspended
// frame. The Sentinel is made when the body first runs, not when Forever is called.
Routine Forever(int* destroyed) {
  Sentinel sentinel{destroyed};
  for (;;) co_await engine::NextFrame{};
}

// Member order matters: host is initialised from both log and engine, and log is destroyed after
// the engine whose components point to it.
struct Fixture {
  Strings log;
  Engine engine{EngineDesc{.platform = nullptr, .clock = engine::Clock::Fixed(kDt)}};
  Host& host = engine.CreateObject("host").AddComponent<Host>(&log);

  // Only the routine notes, without the Update/LateUpdate markers.
  Strings RoutineNotes() const {
    Strings out;
    for (const auto& line : log) {
      // "LateUpdate" contains "Update", so one search drops both markers. A routine name
      // containing "Update" would be dropped too.
      if (line.find("Update") == std::string::npos) out.push_back(line);
    }
    return out;
  }
};

}  // namespace

TEST(Routine, RunsToTheFirstWaitAtOnceAndResumesAfterUpdate) {
  Fixture f;
  f.engine.Step(kDt);  // frame 1
  f.log.clear();
  f.host.StartRoutine(f.host.Frames(1, "r"));
  EXPECT_EQ(f.log, (Strings{"1:r begin"}));
  f.engine.Step(kDt);  // frame 2
  // One exact list pins the stage order: a routine waiting for the next frame runs between Update
  // and LateUpdate.
  EXPECT_EQ(f.log, (Strings{"1:r begin", "2:Update", "2:r end", "2:LateUpdate"}));
}

TEST(Routine, WaitKindsResumeOnExactFrames) {
  struct Case {
    const char* name;
    // Takes the host as an argument because each case runs in a fresh Fixture, which does not
    // exist yet when the table is built.
    std::function<Routine(Host&)> make;
    Strings expected;  // notes over frames 1..6, routine started before frame 1
  };
  // A wait ends on the first frame at or past its due time: for 0.8 s, frame 3 is at 0.75 and too
  // early, so frame 4 at 1.0 resumes it. In the child case Frames(2) ends in frame 2 and the
  // parent follows in frame 3.
  const Case cases[] = {
      {"NextFrame x3", [](Host& h) { return h.Frames(3, "r"); }, {"0:r begin", "3:r end"}},
      // Frame n has game time n * 0.25: 0.75 s after time 0 is frame 3.
      {"WaitForSeconds 0.75", [](Host& h) { return h.Waits({0.75}, "r"); }, {"0:r begin", "3:r end"}},
      {"WaitForSeconds 0.8", [](Host& h) { return h.Waits({0.8}, "r"); }, {"0:r begin", "4:r end"}},
      {"WaitForSeconds 0 waits a frame", [](Host& h) { return h.Waits({0}, "r"); }, {"0:r begin", "1:r end"}},
      {"EndOfFrame", [](Host& h) { return h.EndOfFrames("r"); }, {"0:r begin", "1:r eof1", "2:r eof2"}},
      {"co_await child routine",
       [](Host& h) { return h.AwaitsChild("p"); },
       {"0:p begin", "0:p/child begin", "2:p/child end", "3:p end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.host.StartRoutine(c.make(f.host));
    // Six steps run past the latest expected note, in frame 4, so a routine that resumed once too
    // often would show up.
    for (int i = 0; i < 6; ++i) f.engine.Step(kDt);
    EXPECT_EQ(f.RoutineNotes(), c.expected);
  }
}

TEST(Routine, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  Fixture f;
  f.engine.Step(kDt);
  f.log.clear();
  // Started from inside frame 2's routine stage: its EndOfFrame is frame 2's.
  f.host.StartRoutine([](Fixture& fx) -> Routine {
    // The lambda takes the fixture as a parameter rather than a capture: captures live in the
    // closure object, a temporary gone after this statement, while parameters are kept in the
    // coroutine frame.
    co_await engine::NextFrame{};
    fx.host.StartRoutine(fx.host.EndOfFrames("inner"));
  }(f));
  f.engine.Step(kDt);
  EXPECT_EQ(f.log, (Strings{"2:Update", "2:inner begin", "2:LateUpdate", "2:inner eof1"}));
}

TEST(Routine, WaitForSecondsUsesScaledTimeAndRealtimeDoesNot) {
  Fixture f;
  f.engine.GetClock().SetTimeScale(0.5);
  f.host.StartRoutine(f.host.Waits({0.5}, "scaled"));  // 0.125 s of game time per frame: frame 4
  f.host.StartRoutine([](Host& h) -> Routine {
    co_await engine::WaitForSecondsRealtime{0.5};  // 0.25 s of real time per frame: frame 2
    h.Note("real end");
  }(f.host));
  // The fifth step goes one past the last expected note and leaves the two clocks at 0.625 s and
  // 1.25 s.
  for (int i = 0; i < 5; ++i) f.engine.Step(kDt);
  EXPECT_EQ(f.RoutineNotes(), (Strings{"0:scaled begin", "2:real end", "4:scaled end"}));
  EXPECT_DOUBLE_EQ(f.engine.GetClock().Time(), 5 * 0.125);
  EXPECT_DOUBLE_EQ(f.engine.GetClock().RealTime(), 5 * 0.25);
}

TEST(Routine, WaitUntilAndWhileTestFromTheNextFrame) {
  Fixture f;
  bool flag = true;
  // The condition already holds, yet the routine ends in frame 1 and not in frame 0: starting it
  // does not test the predicate.
  f.host.StartRoutine(f.host.Until([&] { return flag; }, "until-true"));
  f.host.StartRoutine(f.host.While([&] { return !flag; }, "while-false"));
  f.engine.Step(kDt);
  EXPECT_EQ(f.RoutineNotes(), (Strings{"1:until-true end", "1:while-false end"}));
  f.log.clear();
  flag = false;
  f.host.StartRoutine(f.host.Until([&] { return flag; }, "until"));
  f.engine.Step(kDt);
  f.engine.Step(kDt);
  // Frames 2 and 3 have tested the predicate and found it false; the change made here is seen in
  // frame 4.
  flag = true;
  f.engine.Step(kDt);
  EXPECT_EQ(f.RoutineNotes(), (Strings{"4:until end"}));
}

// A worker thread that finishes once the test lets it go.
struct TestWorker {
  std::atomic<bool> released = false;
  std::atomic<bool> done = false;
  std::thread thread{[this] {
    while (!released) std::this_thread::yield();
    done = true;
  }};
  ~TestWorker() {
    released = true;
    thread.join();
  }
  // Lets it finish and waits until it has.
  void Finish() {
    released = true;
    while (!done) std::this_thread::yield();
  }
};

TEST(Routine, WaitForWorkerPollsFramesUnlessTheSchedulerBlocksOnWorkers) {
  {  // polling: frames pass while the worker works, then it goes on in the routine stage
    Fixture f;
    TestWorker worker;
    f.host.StartRoutine(f.host.Worker([&] { return worker.done.load(); }, [] { FAIL() << "must not block"; }, "poll"));
    f.engine.Step(kDt);
    f.engine.Step(kDt);
    EXPECT_EQ(f.RoutineNotes(), (Strings{"0:poll begin"}));
    worker.Finish();
    f.engine.Step(kDt);
    EXPECT_EQ(f.RoutineNotes(), (Strings{"0:poll begin", "3:poll end"}));
    // Work already done: no frame's wait.
    f.host.StartRoutine(f.host.Worker([] { return true; }, [] { FAIL() << "must not block"; }, "done"));
    EXPECT_EQ(f.RoutineNotes().back(), "3:done end");
  }
  {  // blocking: the routine waits for the worker inside the frame and goes on in it
    Fixture f;
    f.engine.Routines().SetBlockOnWorkers(true);
    TestWorker worker;
    f.engine.Step(kDt);
    f.host.StartRoutine(f.host.Worker([&] { return worker.done.load(); }, [&] { worker.Finish(); }, "block"));
    EXPECT_TRUE(worker.done);
    EXPECT_EQ(f.RoutineNotes(), (Strings{"1:block begin", "1:block end"}));
  }
}

TEST(Routine, AwaitingARoutineResumesTheFrameAfterItEnds) {
  Fixture f;
  RoutineHandle inner = f.host.StartRoutine(f.host.Frames(2, "inner"));
  f.host.StartRoutine(f.host.Awaits(inner, "outer"));
  // Waiting on one that has already ended: the next frame.
  RoutineHandle done = f.host.StartRoutine([]() -> Routine { co_return; }());
  // A routine without any wait finishes inside StartRoutine, so its handle is already that of an
  // ended routine.
  EXPECT_FALSE(f.host.IsRoutineRunning(done));
  f.host.StartRoutine(f.host.Awaits(done, "late"));
  f.host.StartRoutine(f.host.Awaits(RoutineHandle{}, "empty"));
  for (int i = 0; i < 4; ++i) f.engine.Step(kDt);
  // Waiting on an ended routine or on an empty handle costs one frame. The inner routine ends in
  // frame 2 and its waiter resumes in frame 3, not in the same frame.
  EXPECT_EQ(f.RoutineNotes(), (Strings{"0:inner begin", "0:outer begin", "0:late begin", "0:empty begin", "1:late end",
                                       "1:empty end", "2:inner end", "3:outer end"}));
}

TEST(Routine, AwaitingAStoppedRoutineResumesTheNextFrame) {
  Fixture f;
  // 100 frames is far more than the three steps taken, so only StopRoutine can end it.
  RoutineHandle inner = f.host.StartRoutine(f.host.Frames(100, "inner"));
  f.host.StartRoutine(f.host.Awaits(inner, "outer"));
  f.engine.Step(kDt);
  f.engine.Step(kDt);
  f.host.StopRoutine(inner);  // between frames 2 and 3
  EXPECT_FALSE(f.host.IsRoutineRunning(inner));
  f.engine.Step(kDt);
  // No "inner end" appears: stopping drops the rest of the body, yet still releases the routine
  // that waits on it.
  EXPECT_EQ(f.RoutineNotes(), (Strings{"0:inner begin", "0:outer begin", "3:outer end"}));
}

// Each way of stopping is applied to a suspended endless routine, and all must leave the same
// result: nothing running and one destroyed frame.
TEST(Routine, StoppedWithTheObjectAndFramesFreed) {
  struct Case {
    const char* name;
    std::function<void(GameObject&, Host&, RoutineHandle)> act;
  };
  const Case cases[] = {
      {"StopRoutine", [](GameObject&, Host& h, RoutineHandle r) { h.StopRoutine(r); }},
      {"StopAllRoutines", [](GameObject&, Host& h, RoutineHandle) { h.StopAllRoutines(); }},
      {"object inactive", [](GameObject& o, Host&, RoutineHandle) { o.SetActive(false); }},
      {"parent inactive",
       [](GameObject& o, Host&, RoutineHandle) { o.GetTransform().GetParent()->GetGameObject().SetActive(false); }},
      {"object destroyed", [](GameObject& o, Host&, RoutineHandle) { engine::DestroyImmediate(o); }},
      {"component destroyed", [](GameObject&, Host& h, RoutineHandle) { engine::DestroyImmediate(h); }},
      {"deferred destroy", [](GameObject& o, Host&, RoutineHandle) { engine::Destroy(o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int destroyed = 0;
    Strings log;
    Engine engine;
    // The parent exists for the case that deactivates it; the routine's own object is then
    // inactive only through its parent.
    GameObject& parent = engine.CreateObject("parent");
    GameObject& object = engine.CreateObject("o", &parent.GetTransform());
    Host& host = object.AddComponent<Host>(&log);
    RoutineHandle handle = host.StartRoutine(Forever(&destroyed));
    engine.Step(kDt);
    // Makes sure the routine is running first; otherwise the zero count below would prove nothing.
    ASSERT_EQ(engine.Routines().RunningCount(), 1u);
    c.act(object, host, handle);
    // Gives the deferred destroy a frame in which to take effect, and gives a wrongly surviving
    // routine a chance to resume.
    engine.Step(kDt);
    EXPECT_EQ(engine.Routines().RunningCount(), 0u);
    // Asks the engine rather than the host, which some of the cases have destroyed by now.
    EXPECT_FALSE(engine.Routines().IsRunning(handle));
    EXPECT_EQ(destroyed, 1) << "the coroutine frame is destroyed exactly once";
  }
}

TEST(Routine, DisablingTheComponentDoesNotStopItsRoutines) {
  Fixture f;
  RoutineHandle handle = f.host.StartRoutine(f.host.Frames(2, "r"));
  f.host.SetEnabled(false);
  f.engine.Step(kDt);
  f.engine.Step(kDt);
  EXPECT_EQ(f.RoutineNotes(), (Strings{"0:r begin", "2:r end"}));
  EXPECT_FALSE(f.host.IsRoutineRunning(handle));
}

TEST(Routine, StartingOnAnInactiveObjectLogsAndDoesNothing) {
  Fixture f;
  f.host.GetGameObject().SetActive(false);
  engine::LogCapture capture;
  RoutineHandle handle = f.host.StartRoutine(f.host.Frames(1, "r"));
  EXPECT_TRUE(handle.IsEmpty());
  // Frames would note "r begin" as its first act, so an empty log shows that the body never
  // started.
  EXPECT_TRUE(f.log.empty());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::ERROR,
                               "Routine couldn't be started because the game object 'host' is inactive"));
}

TEST(Routine, ARoutineMayStopItselfOrDestroyItsObject) {
  int destroyed = 0;
  Strings log;
  Engine engine;
  Host& host = engine.CreateObject("o").AddComponent<Host>(&log);
  host.StartRoutine([](Host& h, int* counter) -> Routine {
    Sentinel sentinel{counter};
    co_await engine::NextFrame{};
    // Destroys the object while this body is still executing, so h is dangling from here on and
    // the lines below must not use it.
    engine::DestroyImmediate(h.GetGameObject());
    co_await engine::NextFrame{};  // never resumes: the frame is destroyed here
    ADD_FAILURE() << "resumed after its owner was destroyed";
  }(host, &destroyed));
  engine.Step(kDt);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.ObjectCount(), 0u);
  EXPECT_EQ(engine.Routines().RunningCount(), 0u);
}

TEST(Routine, ExceptionsEndTheRoutineWithAnError) {
  Fixture f;
  engine::LogCapture capture;
  RoutineHandle handle = f.host.StartRoutine([]() -> Routine {
    // The wait moves the throw out of StartRoutine and into Step, where the engine itself is
    // resuming the routine.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom");
  }());
  f.engine.Step(kDt);
  EXPECT_FALSE(f.engine.Routines().IsRunning(handle));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::ERROR, "Unhandled exception in a routine: boom"));
}

TEST(Routine, UnstartedRoutinesAndSuspendedOnesAtTeardownAreFreed) {
  int destroyed = 0;
  {
    Routine unstarted = Forever(&destroyed);
    (void)unstarted;
  }
  {
    Engine engine;
    // A null owner is accepted: this routine belongs to no component, so only the engine's
    // teardown ends it here.
    engine.Routines().Start(nullptr, Forever(&destroyed));
    engine.Step(kDt);
  }
  // The first never ran, so its local was never made; the second is destroyed with the engine.
  EXPECT_EQ(destroyed, 1);
}

TEST(Routine, APredicateMayStopItsOwnRoutine) {
  int destroyed = 0;
  Strings log;
  Engine engine;
  Host& host = engine.CreateObject("o").AddComponent<Host>(&log);
  RoutineHandle handle;
  // The handle is known only once StartRoutine returns, so the routine gets a pointer to it. This
  // works because the predicate is first called in the next frame, when the handle has been
  // assigned.
  handle = host.StartRoutine([](Host& h, RoutineHandle* self, int* counter) -> Routine {
    Sentinel sentinel{counter};
    co_await engine::WaitUntil{[&h, self] {
      // The routine is stopped from within its own test. The true returned afterwards must not
      // resume it, and neither capture is touched after this call.
      h.StopRoutine(*self);
      return true;
    }};
    ADD_FAILURE() << "resumed after stopping itself";
  }(host, &handle, &destroyed));
  engine.Step(kDt);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(engine.Routines().IsRunning(handle));
}

TEST(Routine, ARoutineIsDueNextFrameWhenItWaitsAFrameOrForOneThatEnded) {
  Fixture f;
  engine::RoutineScheduler& routines = f.engine.Routines();
  EXPECT_FALSE(routines.HasRoutineDueNextFrame());
  // Waits whose next frame depends on something else are not due for certain.
  bool done = false;
  f.host.StartRoutine(f.host.Until([&done] { return done; }, "until"));
  f.host.StartRoutine(f.host.Waits(engine::WaitForSeconds{10}, "seconds"));
  RoutineHandle inner = f.host.StartRoutine(f.host.Frames(100, "inner"));
  RoutineHandle outer = f.host.StartRoutine(f.host.Awaits(inner, "outer"));
  f.host.StopRoutine(inner);  // the waiter on it goes on next frame
  EXPECT_TRUE(routines.HasRoutineDueNextFrame());
  f.engine.Step(kDt);  // "outer" ends
  EXPECT_FALSE(f.host.IsRoutineRunning(outer));
  EXPECT_FALSE(routines.HasRoutineDueNextFrame());
  f.host.StartRoutine(f.host.Frames(1, "frame"));
  EXPECT_TRUE(routines.HasRoutineDueNextFrame());
  f.engine.Step(kDt);
  EXPECT_FALSE(routines.HasRoutineDueNextFrame());
}
