/*
 * Pins the order of work inside one frame, then checks engine services, the replacement of a
 * Transform and the Run loop. In the first two frame tests the platform, the callbacks, the
 * routines and the systems append to one list of strings, which is compared whole after a Step.
 * Actor makes its requests in its first LateUpdate, so the first Step shows deferred work and the
 * second a plain frame. Each list is declared before its engine, so the raw pointers to it stay
 * valid until the engine has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "lifecycle_support.h"

using engine::Engine;
using engine::EngineDesc;
using engine::FrameStage;
using engine::Routine;
using Strings = std::vector<std::string>;

namespace {

class RecordingPlatform final : public engine::Platform {
 public:
  // Borrows the log, which has to live as long as the engine that owns this platform.
  explicit RecordingPlatform(Strings* log) : log_(log) {}
  void PollEvents(Engine&) override { log_->push_back("PollEvents"); }
  void Render(Engine&) override { log_->push_back("Render"); }
  void Present(Engine&) override { log_->push_back("Present"); }
  bool IsHeadless() const override { return true; }

 private:
  Strings* log_;
};

class Actor : public engine::Component {
 public:
  explicit Actor(Strings* log) : log_(log) {}
  Strings* log_;

 protected:
  // Both routines begin in the first frame and stop at their NextFrame wait, so neither logs
  // anything before the second frame.
  void Start() override {
    log_->push_back("Start");
    StartRoutine(FrameRoutine());
    StartRoutine(EndRoutine());
  }
  void Update() override { log_->push_back("Update"); }
  void LateUpdate() override {
    log_->push_back("LateUpdate");
    // Without this flag the second frame would create and destroy another object and load the
    // scene again, adding entries to the log expected there.
    if (!asked_) {
      asked_ = true;
      // Doomed writes its entry from OnDestroy, so the log shows when the destroy is carried out,
      // not when it is asked for.
      GetEngine().Destroy(GetEngine().CreateObject("doomed").AddComponent<Doomed>(log_).GetGameObject());
      GetEngine().LoadScene("Next");
    }
  }

 private:
  class Doomed : public engine::Component {
   public:
    explicit Doomed(Strings* log) : log_(log) {}

   protected:
    void OnDestroy() override { log_->push_back("deferred Destroy"); }

   private:
    Strings* log_;
  };
  Routine FrameRoutine() {
    co_await engine::NextFrame{};
    log_->push_back("routine NextFrame");
  }
  // The first wait carries the routine into frame 2 and the second to the end of that same frame,
  // so its entry falls in the frame the test inspects.
  Routine EndRoutine() {
    co_await engine::NextFrame{};
    co_await engine::EndOfFrame{};  // the end of the frame in which it resumed
    log_->push_back("routine EndOfFrame");
  }
  bool asked_ = false;
};

}  // namespace

TEST(FrameOrder, StagesRunInTheDocumentedOrder) {
  Strings log;
  Engine engine{EngineDesc{.platform = std::make_unique<RecordingPlatform>(&log), .clock = engine::Clock::Fixed(0.5)}};
  // Registered in a different order from the one expected, so a right result can't come from the
  // order of the AddSystem calls.
  const std::pair<FrameStage, const char*> stages[] = {{FrameStage::FrameEnd, "FrameEnd"},
                                                       {FrameStage::PostRender, "PostRender"},
                                                       {FrameStage::Tweens, "Tweens"},
                                                       {FrameStage::PreRender, "PreRender"},
                                                       {FrameStage::Input, "Input"}};
  for (const auto& [stage, name] : stages) {
    // Captured by value, because the system runs long after this pass of the loop has ended.
    std::string label = name;
    engine.AddSystem(stage, [&log, label](Engine&) { log.push_back(label); });
  }
  engine.RegisterScene("Next", [&log](engine::Scene& scene) {
    log.push_back("scene load");
    // Objects kept across loads are not part of this test: a plain object in the new scene.
    scene.CreateObject("next");
  });
  engine::GameObject& keeper = engine.CreateObject("actor");
  keeper.AddComponent<Actor>(&log);
  // The scene load closes frame 1; the actor must survive it for frame 2 to have its Update,
  // LateUpdate and routines to log.
  engine::DontDestroyOnLoad(keeper);
  engine.Step(0.5);  // frame 1: starts the routines, asks for a Destroy and a scene load
  log.clear();
  engine.Step(0.5);  // frame 2 sees the routine stages; nothing deferred this time
  // NextFrame routines resume between Update and Tweens, and EndOfFrame ones between PostRender
  // and Present. Start is absent because it ran in frame 1.
  EXPECT_EQ(log, (Strings{"PollEvents", "Input", "Update", "routine NextFrame", "Tweens", "LateUpdate", "PreRender",
                          "Render", "PostRender", "routine EndOfFrame", "Present", "FrameEnd"}));
}

TEST(FrameOrder, DeferredDestroysThenSceneLoadCloseTheFrame) {
  Strings log;
  Engine engine{EngineDesc{.platform = std::make_unique<RecordingPlatform>(&log), .clock = engine::Clock::Fixed(0.5)}};
  engine.AddSystem(FrameStage::FrameEnd, [&log](Engine&) { log.push_back("FrameEnd"); });
  engine.RegisterScene("Next", [&log](engine::Scene&) { log.push_back("scene load"); });
  engine::GameObject& keeper = engine.CreateObject("actor");
  keeper.AddComponent<Actor>(&log);
  engine::DontDestroyOnLoad(keeper);
  engine.Step(0.5);
  // Both requests were made in LateUpdate, yet their effects come after Present: first the
  // destroy, then the load, then the FrameEnd systems.
  EXPECT_EQ(log, (Strings{"PollEvents", "Start", "Update", "LateUpdate", "Render", "Present", "deferred Destroy",
                          "scene load", "FrameEnd"}));
}

TEST(FrameOrder, SystemsCanBeRemovedEvenWhileTheirStageRuns) {
  Engine engine;
  int first = 0, second = 0;
  // Declared ahead of the first system, which captures it by reference and reads it during Step,
  // when the real id has been assigned.
  engine::SystemId secondId = 0;
  engine::SystemId firstId = engine.AddSystem(FrameStage::Tweens, [&](Engine& e) {
    ++first;
    // Takes out a system that is due later in the stage now running. In the second frame the id is
    // already gone, and the call must do no harm.
    e.RemoveSystem(secondId);
  });
  secondId = engine.AddSystem(FrameStage::Tweens, [&](Engine&) { ++second; });
  engine.Step(0.1);
  engine.Step(0.1);
  engine.RemoveSystem(firstId);
  engine.Step(0.1);
  // The first system runs in steps 1 and 2 and is removed before step 3. The second is removed
  // before its first turn, so it stays at 0.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 0);
}

namespace {
struct Counter {
  explicit Counter(Engine& engine) : owner(&engine) {}
  Engine* owner;
  int value = 0;
};

class Panel : public engine::Transform {
 public:
  float width = 10;
};
}  // namespace

TEST(EngineServices, OnePerEngineAndTransformSubclassesReplaceTheTransform) {
  Engine engine;
  // The first request builds the Counter from the engine; the later ones must return that same
  // object, still holding 3.
  engine.Service<Counter>().value = 3;
  EXPECT_EQ(engine.Service<Counter>().value, 3);
  EXPECT_EQ(engine.Service<Counter>().owner, &engine);
  EXPECT_EQ(Engine::Current(), &engine);

  engine::GameObject& parent = engine.CreateObject("parent");
  engine::GameObject& object = engine.CreateObject("object", &parent.GetTransform());
  engine::GameObject& child = engine.CreateObject("child", &object.GetTransform());
  object.GetTransform().SetLocalPosition({1, 2, 3});
  // Adding a Transform subclass swaps out the object's Transform. The new one takes over the local
  // position and the parent, and both neighbours in the tree must point to it.
  Panel& panel = object.AddComponent<Panel>();
  EXPECT_EQ(&object.GetTransform(), &panel);
  EXPECT_EQ(object.GetComponent<Panel>(), &panel);
  EXPECT_EQ(panel.LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_EQ(panel.GetParent(), &parent.GetTransform());
  EXPECT_EQ(parent.GetTransform().GetChild(0), &panel);
  EXPECT_EQ(child.GetTransform().GetParent(), &panel);
  panel.width = 42;
  engine::GameObject& copy = engine.Instantiate(object);
  auto* copiedPanel = dynamic_cast<Panel*>(&copy.GetTransform());
  ASSERT_NE(copiedPanel, nullptr);
  // 42 and not the default 10: the copy keeps the subclass and its field values as well as the
  // child.
  EXPECT_EQ(copiedPanel->width, 42);
  EXPECT_EQ(copiedPanel->ChildCount(), 1u);
}

namespace {
// Services that note their end; Upper asks for Lower in its constructor and uses it in its destructor.
std::vector<std::string> ended;
struct Lower {
  explicit Lower(Engine&) {}
  ~Lower() { ended.push_back("Lower"); }
  bool alive = true;
};
struct Upper {
  explicit Upper(Engine& engine) : lower(engine.Service<Lower>()) {}
  ~Upper() { ended.push_back(lower.alive ? "Upper (Lower still there)" : "Upper (Lower gone)"); }
  Lower& lower;
};
struct Late {
  explicit Late(Engine&) {}
  ~Late() { ended.push_back("Late"); }
};
}  // namespace

TEST(EngineServices, GoInReverseOrderOfCreation) {
  // The list is a global, so entries left by an earlier run in the same process have to go first.
  ended.clear();
  {
    Engine engine;
    engine.Service<Upper>();  // makes Lower first, inside its constructor
    engine.Service<Late>();
  }
  // Lower is complete before Upper's constructor ends, so the order of creation is Lower, Upper,
  // Late, and teardown walks it backwards.
  EXPECT_EQ(ended, (std::vector<std::string>{"Late", "Upper (Lower still there)", "Lower"}));
}

namespace {
class Quitter : public engine::Component {
 public:
  int updates = 0;

 protected:
  void Update() override {
    if (++updates == 3) GetEngine().RequestQuit();
  }
};
}  // namespace

TEST(EngineRun, RunsTheClocksDeltasUntilQuitOrTheFrameLimit) {
  Engine limited{EngineDesc{.platform = nullptr, .clock = engine::Clock::Fixed(0.125)}};
  // Four frames of 0.125 s make 0.5 s on the clock; Run returns the number of frames it ran.
  EXPECT_EQ(limited.Run(4), 4);
  EXPECT_DOUBLE_EQ(limited.GetClock().Time(), 0.5);

  Engine quitting;
  auto& quitter = quitting.CreateObject("q").AddComponent<Quitter>();
  EXPECT_EQ(quitting.Run(), 3) << "the frame that asked ends, then Run returns";
  EXPECT_EQ(quitter.updates, 3);
}
