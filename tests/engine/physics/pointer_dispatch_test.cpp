// Pointer press, drag and release delivered to components on the collider hit from the main camera,
// driven through the headless harness's injected input.
#include "engine/physics/pointer_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/pointer_receiver.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"

namespace {

// Logs each pointer callback as its tag plus a word, which lets one vector show both the order of
// calls and their receiver. The callbacks use calls unchecked, so it must be set before the first
// pointer event.
class Recorder : public engine::Component, public engine::PointerReceiver {
 public:
  std::vector<std::string>* calls = nullptr;
  std::string tag;
  void OnMouseDown() override { calls->push_back(tag + "down"); }
  void OnMouseDrag() override { calls->push_back(tag + "drag"); }
  void OnMouseUp() override { calls->push_back(tag + "up"); }
  void OnMouseUpAsButton() override { calls->push_back(tag + "click"); }
};

// Fixture with a main camera at z = -10 looking at a 2-unit box on the origin. A press at centre
// hits that box and one at corner misses it.
struct PointerDelivery : ::testing::Test {
  engine::HeadlessHarness harness;
  std::vector<std::string> calls;
  engine::GameObject* target = nullptr;
  const glm::vec2 centre{540, 960};
  const glm::vec2 corner{20, 20};

  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();
    target = &AddTarget("Target", {0, 0, 0}, "");
  }
  // Puts the collider and the recorder on the same object, as a hit on a collider is delivered to
  // the components beside it. All targets log to the fixture's one vector.
  engine::GameObject& AddTarget(const std::string& name, glm::vec3 position, const std::string& tag) {
    engine::GameObject& object = harness.GetEngine().CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.AddComponent<engine::BoxCollider>().SetSize({2, 2, 2});
    Recorder& recorder = object.AddComponent<Recorder>();
    recorder.calls = &calls;
    recorder.tag = tag;
    return object;
  }
};

TEST_F(PointerDelivery, PressDragEachFrameAndRelease) {
  harness.PointerDown(centre);
  harness.StepFrame();
  // The frame of the press reports only the press; drags start with the next frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"down"}));
  harness.StepFrames(2);  // held still: a drag step every frame
  harness.PointerMove(corner);
  harness.StepFrame();  // moved off the object: still its drag
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "drag", "drag", "drag"}));
  harness.PointerUp(corner);
  harness.StepFrame();
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"})) << "no click off the object";
  harness.StepFrames(2);
  // After the release, further frames add no calls.
  EXPECT_EQ(calls.size(), 5u);
}

TEST_F(PointerDelivery, ReleaseOverTheObjectIsAClickAndMissesGoNowhere) {
  harness.Tap(centre);
  // The click comes after the up, and a tap brings no drag.
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "click"}));
  calls.clear();
  // The press itself misses, so nothing is captured for the moves and release that follow.
  harness.Drag(corner, {40, 40}, 3);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PointerDelivery, TheNearestColliderTakesThePress) {
  // Its front face is at z = -4, 6 units from the camera, against 9 for the target's face at z =
  // -1.
  AddTarget("Front", {0, 0, -3}, "front-");
  harness.Tap(centre);
  EXPECT_EQ(calls, (std::vector<std::string>{"front-down", "front-up", "front-click"}));
}

TEST_F(PointerDelivery, BlockerAndMissingCameraStopPresses) {
  auto& dispatch = harness.GetEngine().Service<engine::PointerDispatch>();
  // The centre's y is 960, so this blocker refuses the tap.
  dispatch.SetBlocker([](glm::vec2 p) { return p.y > 900; });
  harness.Tap(centre);
  EXPECT_TRUE(calls.empty());
  // Cleared so that only the disabled camera can stop the second tap.
  dispatch.SetBlocker(nullptr);
  engine::Camera::Main(harness.GetEngine())->SetEnabled(false);
  harness.Tap(centre);
  EXPECT_TRUE(calls.empty());
}

TEST(PointerClaims, EventsTheUiClaimedEarlierInTheFrameReachNoCollider) {
  engine::HeadlessHarness harness;
  engine::Engine& engine = harness.GetEngine();
  bool claim = true;
  // Stands in for a UI that claims events by index in the Input stage. The flag is captured by
  // reference, so changing it later takes effect without registering again.
  engine.AddSystem(engine::FrameStage::Input, [&](engine::Engine& e) {
    for (size_t i = 0; i < e.GetInput().PointerEvents().size(); ++i) {
      if (claim) e.GetInput().ClaimPointerEvent(i);
    }
  });
  engine::GameObject& camera = engine.CreateObject("Main Camera");
  camera.SetTag("MainCamera");
  camera.GetTransform().SetPosition({0, 0, -10});
  camera.AddComponent<engine::Camera>();
  std::vector<std::string> calls;
  engine::GameObject& target = engine.CreateObject("Target");
  target.AddComponent<engine::BoxCollider>();
  target.AddComponent<Recorder>().calls = &calls;
  harness.Tap({540, 960});
  EXPECT_TRUE(calls.empty());
  claim = false;
  // The same tap gets through once unclaimed, which shows that the claim alone stopped the first
  // one.
  harness.Tap({540, 960});
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "up", "click"}));
}

TEST_F(PointerDelivery, DestroyingThePressedObjectEndsThePress) {
  harness.PointerDown(centre);
  harness.StepFrame();
  engine::Destroy(*target);
  harness.StepFrames(2);
  harness.PointerUp(centre);
  harness.StepFrame();
  // Destroy is deferred: the object still gets one drag in the next frame, then is gone. The later
  // release has no receiver, so there is no up.
  EXPECT_EQ(calls, (std::vector<std::string>{"down", "drag"}));
  EXPECT_EQ(harness.GetEngine().Service<engine::PointerDispatch>().PressedObject(), nullptr);
}

TEST_F(PointerDelivery, DisabledReceiversHearNothing) {
  // Only the recorder is disabled; the collider stays on and can still be hit.
  target->GetComponent<Recorder>()->SetEnabled(false);
  harness.Tap(centre);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
