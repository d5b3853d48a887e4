/*
 * Exercises how a manager registers, initializes and dies on a real engine. Instance() returns the
 * registered manager or creates an object for one, and a component that finds the place taken
 * stays uninitialized and loses its object. The tests read the registration through Exist() and
 * Instance(), and the lifetime of objects through Ref handles, which turn false once their target
 * is destroyed. The two can differ for a while: a deferred destruction clears the registration at
 * once but needs an engine step before the object is gone.
 */
#include "core/amanager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;

namespace {

constexpr double kDt = 0.25;

// A manager living with its scene.
class SceneBoundManager : public game::AManager<SceneBoundManager> {
 public:
  // Counts Init runs over all instances of the type, which a member of one instance could not do
  // once that instance is destroyed.
  static inline int inits = 0;
  int value = 0;

 protected:
  void Init() override {
    // The base step runs first, so the count rises only after the manager's own initialization has
    // returned.
    AManager::Init();
    ++inits;
  }
};

// A manager that survives scene loads.
class RunLongManager : public game::AManager<RunLongManager> {
 protected:
  bool DontDOnLoad() const override { return true; }
};

class ManagerTest : public ::testing::Test {
 protected:
  // The counter is static and keeps its value between tests, so each test has to start it at zero.
  void SetUp() override { SceneBoundManager::inits = 0; }
  Engine engine;
};

}  // namespace

TEST_F(ManagerTest, InstanceCreatesOneObjectNamedAsTheType) {
  EXPECT_FALSE(SceneBoundManager::Exist());
  SceneBoundManager& manager = SceneBoundManager::Instance();
  EXPECT_TRUE(SceneBoundManager::Exist());
  EXPECT_EQ(manager.GetGameObject().GetName(), "SceneBoundManager");
  EXPECT_TRUE(manager.IsInitialized());
  EXPECT_FALSE(manager.GetGameObject().IsDontDestroyOnLoad());
  EXPECT_EQ(&SceneBoundManager::Instance(), &manager);
  // An explicit second start must change nothing: the manager is already initialized, and the
  // count below stays at 1.
  manager.StartUp();
  EXPECT_EQ(engine.ObjectCount(), 1u);
  EXPECT_EQ(SceneBoundManager::inits, 1);
  EXPECT_TRUE(RunLongManager::Instance().GetGameObject().IsDontDestroyOnLoad());
}

TEST_F(ManagerTest, TwoInOneSceneTheFirstRegisteredWins) {
  GameObject& first = engine.CreateObject("first");
  auto& survivor = first.AddComponent<SceneBoundManager>();
  GameObject& second = engine.CreateObject("second");
  auto& duplicate = second.AddComponent<SceneBoundManager>();
  Ref<GameObject> secondRef = &second;
  EXPECT_EQ(&SceneBoundManager::Instance(), &survivor);
  EXPECT_FALSE(duplicate.IsInitialized()) << "the loser does not run Init";
  // The losing object is still alive up to here; the step carries out its destruction.
  engine.Step(kDt);
  EXPECT_FALSE(secondRef) << "the other's object is destroyed";
  EXPECT_TRUE(SceneBoundManager::Exist());
  EXPECT_EQ(&SceneBoundManager::Instance(), &survivor) << "registration still points to the survivor";
  EXPECT_EQ(SceneBoundManager::inits, 1);
}

TEST_F(ManagerTest, SceneBoundManagerGoesWithItsSceneAndComesBackFresh) {
  engine.RegisterScene("A",
                       [](engine::Scene& scene) { scene.CreateObject("placed").AddComponent<SceneBoundManager>(); });
  engine.RegisterScene("B", [](engine::Scene&) {});
  engine.LoadScene("A");
  SceneBoundManager& placed = SceneBoundManager::Instance();
  EXPECT_EQ(placed.GetGameObject().GetName(), "placed") << "the scene's own manager is registered";
  // Marks this instance, so that the 0 read further down proves a new manager and not the old one
  // kept alive.
  placed.value = 7;
  RunLongManager& runLong = RunLongManager::Instance();
  Ref<RunLongManager> runLongRef = &runLong;

  engine.LoadScene("B");
  EXPECT_FALSE(SceneBoundManager::Exist());
  EXPECT_TRUE(RunLongManager::Exist());
  EXPECT_EQ(runLongRef.Get(), &runLong);
  SceneBoundManager& fresh = SceneBoundManager::Instance();
  EXPECT_EQ(fresh.GetGameObject().GetName(), "SceneBoundManager");
  EXPECT_EQ(fresh.value, 0);
  // One run for the manager placed in scene A and one for the fresh one.
  EXPECT_EQ(SceneBoundManager::inits, 2);
}

TEST_F(ManagerTest, DestroyImmediateOrDeferredClearsTheRegistration) {
  Ref<GameObject> object = &SceneBoundManager::Instance().GetGameObject();
  SceneBoundManager::Destroy(false);
  EXPECT_FALSE(SceneBoundManager::Exist());
  EXPECT_TRUE(object) << "the object goes at the end of the frame";
  engine.Step(kDt);
  EXPECT_FALSE(object);

  // The earlier destruction left no registration, so this call creates a second manager and points
  // the same handle at its object.
  object = &SceneBoundManager::Instance().GetGameObject();
  SceneBoundManager::Destroy(true);
  EXPECT_FALSE(object);
  EXPECT_FALSE(SceneBoundManager::Exist());
  SceneBoundManager::Destroy(true);  // nothing registered: harmless

  // Destroying the object by other means clears it too.
  engine::DestroyImmediate(SceneBoundManager::Instance().GetGameObject());
  EXPECT_FALSE(SceneBoundManager::Exist());
}
