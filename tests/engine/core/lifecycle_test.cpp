/*
 * Pins when component callbacks run over an object's life: creation, activation, enabling,
 * re-parenting, pausing and both kinds of destroy. Recorders write to a journal, which a test
 * clears after its setup, so that the next comparison shows one step or call alone. Spawner and
 * SelfDestroyer make changes from inside a running frame, where order matters most. The rest
 * checks that Ref handles read null once their target has gone, and what the lookup functions
 * return for active and inactive objects. Journals are declared before the engine, because its
 * teardown still writes to them.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log_capture.h"
#include "lifecycle_support.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine_test::Journal;
using engine_test::Recorder;
using Strings = std::vector<std::string>;

namespace {

constexpr double kDt = 0.25;

// Spawns a child object carrying a Recorder from inside a chosen callback.
class Spawner : public engine::Component {
 public:
  Spawner(Journal* journal, std::string when) : journal_(journal), when_(std::move(when)) {}

 protected:
  void Update() override { Maybe("Update"); }
  void LateUpdate() override { Maybe("LateUpdate"); }

 private:
  // Acts once, in the callback whose name matches; when_ is a std::string, so the comparison is by
  // text and not by pointer.
  void Maybe(const char* stage) {
    if (done_ || when_ != stage) return;
    // Set before the spawn, so one Spawner makes one object however many frames follow.
    done_ = true;
    GetEngine().CreateObject("spawned").AddComponent<Recorder>(journal_, "new");
  }
  Journal* journal_;
  std::string when_;
  bool done_ = false;
};

class SelfDestroyer : public engine::Component {
 public:
  explicit SelfDestroyer(bool immediate) : immediate_(immediate) {}
  int updates = 0;

 protected:
  void Update() override {
    ++updates;
    if (immediate_) {
      // Must stay the last thing Update does on this path, because the component goes together
      // with its object.
      engine::DestroyImmediate(GetGameObject());
    } else {
      engine::Destroy(GetGameObject());
    }
  }

 private:
  bool immediate_;
};

}  // namespace

TEST(Lifecycle, OrderFromCreationToDestroy) {
  Journal journal;
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  object.AddComponent<Recorder>(&journal, "a");
  EXPECT_EQ(journal, (Strings{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run inside AddComponent";
  journal.clear();
  engine.Step(kDt);
  // The first frame holds Start, Update and LateUpdate, in that order; the next has no Start.
  EXPECT_EQ(journal, (Strings{"a.Start", "a.Update", "a.LateUpdate"}));
  journal.clear();
  engine.Step(kDt);
  EXPECT_EQ(journal, (Strings{"a.Update", "a.LateUpdate"}));
  journal.clear();
  engine.DestroyImmediate(object);
  // No Step is needed: both callbacks run inside the DestroyImmediate call, OnDisable first.
  EXPECT_EQ(journal, (Strings{"a.OnDisable", "a.OnDestroy"}));
}

TEST(Lifecycle, ObjectsCreatedMidFrameStartBeforeTheirFirstUpdate) {
  struct Case {
    const char* when;
    Strings frame1;  // what the new component records in the frame it was made
    Strings frame2;
  };
  const Case cases[] = {
      {"Update", {"new.Awake", "new.OnEnable"}, {"new.Start", "new.Update", "new.LateUpdate"}},
      {"LateUpdate", {"new.Awake", "new.OnEnable"}, {"new.Start", "new.Update", "new.LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    Journal journal;  // outlives the engine, whose teardown still records
    Engine engine;
    engine.CreateObject("spawner").AddComponent<Spawner>(&journal, c.when);
    engine.Step(kDt);
    // Awake and OnEnable come from inside AddComponent. Start, Update and LateUpdate wait for the
    // next frame, even when the object was made during Update.
    EXPECT_EQ(journal, c.frame1);
    journal.clear();
    engine.Step(kDt);
    EXPECT_EQ(journal, c.frame2);
  }
}

TEST(Lifecycle, AwakeWaitsForActivationAndStartRunsOnce) {
  Journal journal;
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  // Turned off before the component is added, so that AddComponent cannot run Awake at once.
  object.SetActive(false);
  auto& recorder = object.AddComponent<Recorder>(&journal, "a");
  engine.Step(kDt);
  EXPECT_TRUE(journal.empty()) << "nothing runs on an inactive object";
  object.SetActive(true);
  EXPECT_EQ(journal, (Strings{"a.Awake", "a.OnEnable"}));
  journal.clear();
  engine.Step(kDt);
  // Going off and on again repeats OnDisable and OnEnable, but neither Awake nor Start.
  object.SetActive(false);
  object.SetActive(true);
  engine.Step(kDt);
  EXPECT_EQ(journal,
            (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate"}));
  // Three steps were made, but the object was inactive in the first.
  EXPECT_EQ(recorder.updates, 2);
}

TEST(Lifecycle, DisabledComponentGetsNoUpdateButKeepsItsState) {
  Journal journal;
  Engine engine;
  auto& recorder = engine.CreateObject("a").AddComponent<Recorder>(&journal, "a");
  // Awake and OnEnable have already run inside AddComponent, so disabling adds an OnDisable; Start
  // is held back and not lost.
  recorder.SetEnabled(false);
  engine.Step(kDt);
  EXPECT_EQ(journal, (Strings{"a.Awake", "a.OnEnable", "a.OnDisable"})) << "no Start while disabled";
  journal.clear();
  recorder.SetEnabled(true);
  engine.Step(kDt);
  // The Start still owed runs in the first frame after enabling, ahead of Update.
  EXPECT_EQ(journal, (Strings{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  EXPECT_TRUE(recorder.IsActiveAndEnabled());
}

TEST(Lifecycle, ActiveInHierarchyPropagatesDownTheTree) {
  Journal journal;
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& mid = engine.CreateObject("mid", &root.GetTransform());
  GameObject& leaf = engine.CreateObject("leaf", &mid.GetTransform());
  root.AddComponent<Recorder>(&journal, "root");
  mid.AddComponent<Recorder>(&journal, "mid");
  auto& leafRecorder = leaf.AddComponent<Recorder>(&journal, "leaf");
  // The leaf's own flag is off, apart from the state of its ancestors; the checks below depend on
  // keeping the two apart.
  leaf.SetActive(false);
  engine.Step(kDt);
  journal.clear();

  root.SetActive(false);
  EXPECT_EQ(journal, (Strings{"root.OnDisable", "mid.OnDisable"})) << "leaf was inactive already";
  EXPECT_FALSE(mid.IsActiveInHierarchy());
  // The root's change leaves mid's own flag on, which is how mid comes back when the root does.
  EXPECT_TRUE(mid.IsActiveSelf());
  journal.clear();
  // Only the leaf's own flag changes here; its OnEnable comes later, when the root is turned on.
  leaf.SetActive(true);  // still under an inactive root
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(leaf.IsActiveInHierarchy());
  root.SetActive(true);
  EXPECT_EQ(journal, (Strings{"root.OnEnable", "mid.OnEnable", "leaf.OnEnable"}));
  journal.clear();
  engine.Step(kDt);
  // One update, not two: the leaf was inactive during the first Step.
  EXPECT_EQ(leafRecorder.updates, 1);
  // Re-parenting under an inactive object deactivates too.
  GameObject& off = engine.CreateObject("off");
  off.SetActive(false);
  journal.clear();
  mid.GetTransform().SetParent(&off.GetTransform());
  // The callbacks run inside SetParent, parent before child, although no SetActive call was made
  // on mid or leaf.
  EXPECT_EQ(journal, (Strings{"mid.OnDisable", "leaf.OnDisable"}));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndImmediateIsNot) {
  Journal journal;
  Engine engine;
  GameObject& deferred = engine.CreateObject("deferred");
  deferred.AddComponent<Recorder>(&journal, "d");
  auto& deferredKiller = deferred.AddComponent<SelfDestroyer>(false);
  Ref<GameObject> deferredRef = &deferred;
  Ref<SelfDestroyer> killerRef = &deferredKiller;
  GameObject& immediate = engine.CreateObject("immediate");
  // Added before the Recorder, so the object is destroyed before the Recorder's turn to update;
  // that is why no "i.Update" is expected.
  immediate.AddComponent<SelfDestroyer>(true);
  immediate.AddComponent<Recorder>(&journal, "i");
  Ref<GameObject> immediateRef = &immediate;
  journal.clear();

  engine.Step(kDt);
  // The deferred object still gets its LateUpdate in the frame of the Destroy, then goes.
  EXPECT_EQ(journal, (Strings{"d.Start", "i.Start", "d.Update", "i.OnDisable", "i.OnDestroy", "d.LateUpdate",
                              "d.OnDisable", "d.OnDestroy"}));
  // The refs to the object and to its component both read null, so destroying an object ends its
  // components' handles as well.
  EXPECT_FALSE(deferredRef);
  EXPECT_FALSE(killerRef);
  EXPECT_FALSE(immediateRef);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyTwiceAndDestroyingDeadRefsIsHarmless) {
  Journal journal;
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  object.AddComponent<Recorder>(&journal, "a");
  Ref<GameObject> ref = &object;
  engine.Destroy(object);
  // The second request must not queue a second teardown; the OnDestroy count at the end checks
  // this.
  engine.Destroy(object);
  EXPECT_TRUE(ref) << "still there until the end of the frame";
  EXPECT_TRUE(object.IsBeingDestroyed());
  engine.Step(kDt);
  EXPECT_FALSE(ref);
  // The ref is null by now, so both free functions have to accept an empty handle.
  engine::Destroy(ref);
  engine::DestroyImmediate(ref);
  engine.Step(kDt);
  int destroys = 0;
  // The comparison adds 0 or 1 for each entry.
  for (const auto& entry : journal) destroys += entry == "a.OnDestroy";
  EXPECT_EQ(destroys, 1);
}

TEST(Lifecycle, DestroyingAParentDestroysTheSubtreeParentsFirst) {
  Journal journal;
  Engine engine;
  GameObject& root = engine.CreateObject("root");
  GameObject& child = engine.CreateObject("child", &root.GetTransform());
  root.AddComponent<Recorder>(&journal, "root");
  child.AddComponent<Recorder>(&journal, "child");
  Ref<engine::Transform> childTransform = &child.GetTransform();
  journal.clear();
  engine.DestroyImmediate(root);
  // The whole subtree is disabled before the first OnDestroy, and each pass goes from parent to
  // child.
  EXPECT_EQ(journal, (Strings{"root.OnDisable", "child.OnDisable", "root.OnDestroy", "child.OnDestroy"}));
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheObject) {
  Journal journal;
  Engine engine;
  GameObject& object = engine.CreateObject("a");
  auto& recorder = object.AddComponent<Recorder>(&journal, "a");
  Ref<Recorder> ref = &recorder;
  engine.Step(kDt);
  journal.clear();
  engine.Destroy(recorder);
  EXPECT_EQ(object.GetComponent<Recorder>(), &recorder) << "deferred";
  engine.Step(kDt);
  // The component marked for destruction still gets a full frame of Update and LateUpdate before
  // it goes.
  EXPECT_EQ(journal, (Strings{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_EQ(object.GetComponent<Recorder>(), nullptr);
  engine::LogCapture log;
  // An object cannot lose its Transform alone: the request is refused with one logged error.
  engine.Destroy(object.GetTransform());
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::ERROR);
}

TEST(Lifecycle, RefReadsNullAfterDestructionEvenWhenTheSlotIsReused) {
  Engine engine;
  Ref<GameObject> empty;
  EXPECT_FALSE(empty);
  // WasSet tells a ref that never had a target from one whose target has died; both read as null.
  EXPECT_FALSE(empty.WasSet());
  GameObject& first = engine.CreateObject("first");
  Ref<GameObject> ref = &first;
  Ref<engine::Transform> transform = &first.GetTransform();
  EXPECT_EQ(ref.Get(), &first);
  engine.DestroyImmediate(first);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(ref.WasSet());
  // The object's Transform goes with it, so a handle taken to the Transform reads null too.
  EXPECT_FALSE(transform);
  // New objects reuse the freed slots; the old handles must stay null.
  GameObject& second = engine.CreateObject("second");
  engine.CreateObject("third");
  EXPECT_FALSE(ref);
  EXPECT_FALSE(transform);
  // A handle made now must reach the new object, even if it sits in a slot that an old handle
  // used.
  EXPECT_EQ(Ref<GameObject>(second).Get(), &second);
}

TEST(Lifecycle, ApplicationPauseReachesEveryLiveComponent) {
  Journal journal;
  Engine engine;
  auto& active = engine.CreateObject("active").AddComponent<Recorder>(&journal, "active");
  auto& disabled = engine.CreateObject("disabled").AddComponent<Recorder>(&journal, "disabled");
  // The three recorders cover an active component, a disabled one and one under an inactive
  // parent.
  disabled.SetEnabled(false);
  GameObject& parent = engine.CreateObject("parent");
  auto& child = engine.CreateObject("child", &parent.GetTransform()).AddComponent<Recorder>(&journal, "child");
  parent.SetActive(false);  // awoken, now inactive
  engine.Step(kDt);
  engine.RaiseApplicationPause(true);
  engine.RaiseApplicationPause(false);
  for (Recorder* recorder : {&active, &disabled, &child}) {
    SCOPED_TRACE(recorder->Label());
    // Each received the pause and then the resume, although two of them get no Update in this
    // state.
    EXPECT_EQ(recorder->pauses, (std::vector<bool>{true, false}));
  }
}

TEST(Lifecycle, FindByNameTagAndType) {
  Journal journal;
  Engine engine;
  GameObject& root = engine.CreateObject("Root");
  GameObject& child = engine.CreateObject("Child", &root.GetTransform());
  child.SetTag("Player");
  auto& recorder = child.AddComponent<Recorder>(&journal, "c");
  GameObject& hidden = engine.CreateObject("Hidden");
  auto& hiddenRecorder = hidden.AddComponent<Recorder>(&journal, "h");
  hidden.SetActive(false);

  EXPECT_EQ(engine.Find("Child"), &child);
  // A slash separates parent and child names, so the same object is found by name or by path.
  EXPECT_EQ(engine.Find("Root/Child"), &child);
  EXPECT_EQ(engine.Find("Hidden"), nullptr) << "Find sees active objects only";
  EXPECT_EQ(engine.Find("Nope"), nullptr);
  EXPECT_EQ(engine.FindWithTag("Player"), &child);
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(), &recorder);
  EXPECT_EQ(engine.FindObjectsOfType<Recorder>().size(), 1u);
  // Passing true includes components on inactive objects; without it the search above returned
  // one.
  EXPECT_EQ(engine.FindObjectsOfType<Recorder>(true), (std::vector<Recorder*>{&recorder, &hiddenRecorder}));
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), &recorder);
  // The upward search starts at the component's own object, so it finds the child's Transform and
  // not the root's.
  EXPECT_EQ(recorder.GetComponentInParent<engine::Transform>(), &child.GetTransform());
  // GetComponent looks at the object alone, whereas the InChildren form goes down the tree.
  EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
  child.SetActive(false);
  // With the child inactive the downward search finds nothing, unless inactive objects are asked
  // for as in the next check.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root.GetComponentsInChildren<Recorder>(true).size(), 1u);
  EXPECT_EQ(root.GetTransform().Find("Child"), &child.GetTransform()) << "Transform::Find sees inactive children";
}
