/*
 * Checks how loading a scene replaces the objects of the old one. A scene is registered as a
 * builder function that fills it; LoadScene runs the builder at once between frames, but a request
 * made during Update waits until the end of that frame. Recorder components write their lifecycle
 * calls to a journal, which shows the order of teardown and building.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "lifecycle_support.h"

using engine::Engine;
using engine::EngineDesc;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine_test::Journal;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

constexpr double kDt = 0.25;

// Asks for a scene load from its Update, once.
class Loader : public engine::Component {
 public:
  explicit Loader(std::string scene) : scene_(std::move(scene)) {}

 protected:
  void Update() override {
    // Setting done_ after the call relies on the load being put off: an immediate one would
    // destroy this component before the write.
    if (!done_) GetEngine().LoadScene(scene_);
    done_ = true;
  }

 private:
  std::string scene_;
  bool done_ = false;
};

}  // namespace

TEST(Scene, LoadReplacesObjectsExceptDontDestroyOnLoadAndRestartsSceneTime) {
  // Declared before the engine so that it outlives the recorders that write to it, including
  // during engine teardown.
  Journal journal;
  Engine engine{EngineDesc{.platform = nullptr, .clock = engine::Clock::Fixed(kDt)}};
  // Starts at a value no scene clock would show, so 0 at the end proves that the second builder
  // ran.
  double builderSceneTime = -1;
  engine.RegisterScene("First", [&](Scene& scene) {
    GameObject& keeper = scene.CreateObject("keeper");
    keeper.AddComponent<Recorder>(&journal, "keeper");
    engine::DontDestroyOnLoad(keeper);
    // Not marked itself; it survives the load through its kept parent.
    scene.CreateObject("keeperChild", &keeper.GetTransform());
    scene.CreateObject("plain").AddComponent<Recorder>(&journal, "plain");
    scene.CreateObject("loader").AddComponent<Loader>("Second");
  });
  engine.RegisterScene("Second", [&](Scene& scene) {
    builderSceneTime = scene.GetEngine().GetClock().SceneTime();
    scene.CreateObject("second").AddComponent<Recorder>(&journal, "second");
  });
  ASSERT_TRUE(engine.LoadScene("First"));  // between frames: at once
  EXPECT_EQ(engine.Scenes().ActiveScene().GetName(), "First");
  Ref<GameObject> plain = engine.Find("plain");
  ASSERT_TRUE(plain);
  // Drops the Awake and OnEnable calls of the first load.
  journal.clear();

  engine.Step(kDt);  // the loader asks in Update; the load happens at the end of the frame
  // The old scene is torn down before the new one is built. The keeper gets no OnDisable, and
  // "second" has no Start yet because it was made after this frame's updates.
  EXPECT_EQ(journal,
            (Strings{"keeper.Start", "plain.Start", "keeper.Update", "plain.Update", "keeper.LateUpdate",
                     "plain.LateUpdate", "plain.OnDisable", "plain.OnDestroy", "second.Awake", "second.OnEnable"}));
  EXPECT_EQ(engine.Scenes().ActiveScene().GetName(), "Second");
  EXPECT_FALSE(plain);
  EXPECT_NE(engine.Find("keeper"), nullptr);
  EXPECT_NE(engine.Find("keeper/keeperChild"), nullptr);
  EXPECT_EQ(engine.Find("loader"), nullptr);
  EXPECT_DOUBLE_EQ(builderSceneTime, 0.0);
  engine.Step(kDt);
  EXPECT_DOUBLE_EQ(engine.GetClock().SceneTime(), kDt);
  // Only scene time restarted: after two steps it is 0.25 while game time is 0.5.
  EXPECT_DOUBLE_EQ(engine.GetClock().Time(), 2 * kDt);
}

TEST(Scene, UnknownSceneLogsAnErrorAndTheSceneStays) {
  Journal journal;
  Engine engine;
  engine.RegisterScene("Only", [&](Scene& scene) { scene.CreateObject("thing"); });
  engine.LoadScene("Only");
  engine.CreateObject("loader").AddComponent<Loader>("Missing");
  engine::LogCapture capture;
  engine.Step(kDt);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::ERROR,
                               "Scene 'Missing' couldn't be loaded because it has not been registered"));
  EXPECT_EQ(engine.Scenes().ActiveScene().GetName(), "Only");
  EXPECT_NE(engine.Find("thing"), nullptr);
  // The failed request is not counted; the one load is that of "Only".
  EXPECT_EQ(engine.Scenes().LoadCount(), 1);
}

TEST(Scene, DontDestroyOnLoadOnAChildWarnsAndDoesNothing) {
  Engine engine;
  engine.RegisterScene("A", [](Scene&) {});
  GameObject& root = engine.CreateObject("root");
  GameObject& child = engine.CreateObject("child", &root.GetTransform());
  engine::LogCapture capture;
  engine::DontDestroyOnLoad(child);
  EXPECT_FALSE(child.IsDontDestroyOnLoad());
  // Counts all messages, whatever their level, so any extra log line here would fail the test.
  EXPECT_EQ(capture.Entries().size(), 1u);
  engine.LoadScene("A");
  // The builder of "A" makes nothing, so zero shows that root and child both went, although they
  // were created before any scene was loaded.
  EXPECT_EQ(engine.ObjectCount(), 0u);
}
