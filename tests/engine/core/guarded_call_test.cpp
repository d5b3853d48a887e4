// Game code that throws inside a frame: the throw is logged where the engine made the call, naming the
// callback and the object, and the engine goes on as if the callback had returned.
#include "engine/core/guarded_call.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/input/pointer_receiver.h"
#include "engine/log/log_capture.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "lifecycle_support.h"

namespace {

using engine::LogLevel;

// Notes every callback it gets and throws in the one named by `throwIn`.
class Thrower : public engine::Component, public engine::PointerReceiver {
 public:
  // Static because Awake and OnEnable run inside AddComponent, before a test could set a field on
  // the new component. Both statics must be set before a Thrower is added.
  static inline std::string throwIn;
  static inline engine_test::Journal* journal = nullptr;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool) override { Note("OnApplicationPause"); }
  void OnMouseDown() override { Note("OnMouseDown"); }

 private:
  // Writes the entry before it throws, so a failing callback leaves the same journal as a calm one
  // and the two can be compared directly.
  void Note(const std::string& callback) {
    // Update and LateUpdate run every frame; the journal keeps the first of each only.
    const bool everyFrame = callback == "Update" || callback == "LateUpdate";
    // Callbacks that don't run every frame are noted each time, so OnEnable and OnDisable appear
    // twice in a full life.
    if (!everyFrame || std::find(journal->begin(), journal->end(), callback) == journal->end()) {
      journal->push_back(callback);
    }
    // Throws at every call of the named callback, not just the first; OnEnable, for one, fails
    // twice in a life.
    if (callback == throwIn) throw std::runtime_error(callback + " failed");
  }
};

// One run of a Thrower through its whole life: made, started, pressed, paused, turned off and on,
// destroyed, while a witness on another object counts the frames it sees.
struct Life {
  engine_test::Journal journal;
  std::vector<engine::LogEntry> errors;
  // Counts frames from outside the failing object: a frame cut short before the witness's Update
  // would leave it lower than in the calm run.
  int witnessUpdates = 0;
  bool freed = false;
  // Taken from the component itself, so the expected message doesn't depend on how the engine
  // spells type names.
  std::string typeName;
};

Life Live(const std::string& throwIn) {
  Life life;
  Thrower::throwIn = throwIn;
  Thrower::journal = &life.journal;
  // Declared outside the block that holds the harness, so it is still capturing while the engine
  // is torn down.
  engine::LogCapture log;
  {
    engine::HeadlessHarness harness;
    engine::Engine& engine = harness.GetEngine();
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    // Stands back from the origin, where the Bomb's collider is, so that the press below can hit
    // the box and reach OnMouseDown.
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();
    auto& witness = engine.CreateObject("Witness").AddComponent<engine_test::Recorder>();
    engine::GameObject& bomb = engine.CreateObject("Bomb");
    bomb.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
    life.typeName = bomb.AddComponent<Thrower>().GetTypeName();

    harness.StepFrames(2);
    harness.PointerDown({540, 960});
    // The press needs a frame to be handled before the release is sent.
    harness.StepFrame();
    harness.PointerUp({540, 960});
    harness.StepFrame();
    harness.Pause();
    // Turning the object off and on gives the second OnDisable and OnEnable pair its start; the
    // last OnDisable comes with the destroy.
    bomb.SetActive(false);
    bomb.SetActive(true);
    harness.StepFrame();
    engine::Destroy(bomb);
    harness.StepFrames(2);
    // Looked up by name, because the bomb reference no longer refers to a live object once the
    // destroy has been carried out.
    life.freed = engine.Find("Bomb") == nullptr;
    life.witnessUpdates = witness.updates;
  }
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.level == LogLevel::ERROR) life.errors.push_back(entry);
  }
  // The journal belongs to a local that is about to be returned, so the static must not keep its
  // address.
  Thrower::journal = nullptr;
  return life;
}

TEST(ThrowingCallbacks, EachKindIsLoggedWithItsObjectAndTheLifeGoesOnUnchanged) {
  const Life calm = Live("");
  ASSERT_TRUE(calm.errors.empty());
  ASSERT_EQ(calm.journal,
            (engine_test::Journal{"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnMouseDown",
                                  "OnApplicationPause", "OnDisable", "OnEnable", "OnDisable", "OnDestroy"}));
  // The frames stepped in Live are 2 + 1 + 1 + 1 + 2 = 7, and the witness is updated in each.
  ASSERT_EQ(calm.witnessUpdates, 7);
  ASSERT_TRUE(calm.freed);

  for (const char* callback : {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnMouseDown",
                               "OnApplicationPause", "OnDisable", "OnDestroy"}) {
    SCOPED_TRACE(callback);
    const Life life = Live(callback);
    ASSERT_FALSE(life.errors.empty());
    // For Awake the text starts "Exception in Awake of 'Bomb'" and ends "Awake failed". Only the
    // first error is checked, since a callback that runs again logs again.
    EXPECT_EQ(life.errors[0].text,
              "Exception in " + std::string(callback) + " of 'Bomb' (" + life.typeName + "): " + callback + " failed");
    EXPECT_EQ(life.journal, calm.journal) << "the component went through the same life as without the throw";
    EXPECT_EQ(life.witnessUpdates, calm.witnessUpdates) << "every frame ran to its end and the next one ran";
    EXPECT_TRUE(life.freed);
  }
}

TEST(ThrowingCallbacks, TweenSequenceAndEventCallbacksAreLoggedAndTheRestRuns) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  engine::LogCapture log;
  engine::GameObject& box = engine.CreateObject("Box");
  auto& witness = engine.CreateObject("Witness").AddComponent<engine_test::Recorder>();

  bool laterTweenDone = false;
  // Two tweens scale the same transform. This one ends first and throws on completion; the longer
  // one must still run on and leave the scale at 3.
  engine::Tween::Scale(box.GetTransform(), {.to = glm::vec3(2.0f), .duration = 0.1f, .onComplete = [] {
                                              throw std::runtime_error("tween failed");
                                            }});
  engine::Tween::Scale(box.GetTransform(),
                       {.to = glm::vec3(3.0f), .duration = 0.5f, .onComplete = [&] { laterTweenDone = true; }});
  bool afterCallback = false;
  engine::Sequence sequence = engine::Sequence::Create();
  // The throwing callback comes just before another in the same sequence, so the second shows that
  // the sequence carries on.
  sequence.InsertCallback(0.05f, [] { throw std::logic_error("sequence failed"); });
  sequence.InsertCallback(0.06f, [&] { afterCallback = true; });

  engine::Event<int> event;
  std::vector<int> heard;
  // Added first, so the handler that records the value runs after the throw.
  event.Add([](int) { throw std::runtime_error("handler failed"); });
  event.Add([&](int value) { heard.push_back(value); });

  // One second covers all the durations above and makes 60 frames, as the witness's count
  // confirms.
  harness.StepSeconds(1);
  event.Invoke(3);

  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Exception in a tween's completion callback on 'Box': tween failed"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Exception in a sequence callback: sequence failed"));
  EXPECT_TRUE(log.Contains(LogLevel::ERROR, "Exception in an event handler: handler failed"));
  EXPECT_TRUE(afterCallback);
  EXPECT_TRUE(laterTweenDone);
  EXPECT_EQ(box.GetTransform().LocalScale(), glm::vec3(3.0f));
  EXPECT_EQ(heard, std::vector<int>{3});
  EXPECT_EQ(witness.updates, 60);
}

// A platform that fails while polling the second frame's events.
class FailingPlatform : public engine::Platform {
 public:
  int polls = 0;
  void PollEvents(engine::Engine&) override {
    // Throws on the second poll alone; the first and third frames poll normally.
    if (++polls == 2) throw std::runtime_error("device lost");
  }
  void Render(engine::Engine&) override {}
  void Present(engine::Engine&) override {}
  bool IsHeadless() const override { return true; }
};

TEST(ThrowingCallbacks, AFrameThatThrowsOutOfTheEngineDoesNotStopTheNextOne) {
  auto platform = std::make_unique<FailingPlatform>();
  engine::Engine engine(engine::EngineDesc{.platform = std::move(platform), .clock = engine::Clock::Fixed(0.1)});
  auto& witness = engine.CreateObject("Witness").AddComponent<engine_test::Recorder>();
  engine.Step(0.1);
  // A throw from the platform is not swallowed like one from a component callback: it leaves Step
  // and reaches the caller.
  EXPECT_THROW(engine.Step(0.1), std::runtime_error);
  // The in-frame state has to be cleared on the way out of the exception too, or the engine would
  // still count itself as inside the broken frame.
  EXPECT_FALSE(engine.IsInFrame());
  engine.Step(0.1);
  // Frames 1 and 3 count. Polling comes before Update, so frame 2 threw before the witness was
  // reached.
  EXPECT_EQ(witness.updates, 2) << "the third frame ran";
}

}  // namespace
