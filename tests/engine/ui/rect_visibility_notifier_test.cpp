// The interface's visibility report: a rectangle coming onto the screen (inside the masks above it)
// and leaving it reaches the receivers on the notifier's object once per change, after drawing.
#include "engine/ui/rect_visibility_notifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/visibility_receiver.h"
#include "engine/ui/rect_mask.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

class Probe : public engine::Component, public engine::VisibilityReceiver {
 public:
  std::vector<bool>* reports = nullptr;  // kept by the test: the probe may be destroyed
  void OnBecameVisible() override { reports->push_back(true); }
  void OnBecameInvisible() override { reports->push_back(false); }
};

// A 600 x 600 masked viewport in the middle of the screen; a watched element inside it, and a probe
// object (a small rectangle of its own) whose notifier watches that element.
class RectVisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::Canvas& canvas = MakeCanvas(engine);
    viewport = &MakeImage(engine, "Viewport", &canvas.GetTransform(), {600, 600}).GetRectTransform();
    viewport->GetGameObject().AddComponent<engine::RectMask>();
    watched = &MakeImage(engine, "Watched", viewport, {400, 400}).GetRectTransform();
    engine::RectTransform& probeRect = MakeRect(engine, "Probe", watched, {0, 0}, {0, 0}, {10, 10});
    notifier = &probeRect.GetGameObject().AddComponent<engine::RectVisibilityNotifier>();
    notifier->SetTarget(watched);
    probeRect.GetGameObject().AddComponent<Probe>().reports = &reports;
  }

  engine::HeadlessHarness harness;
  engine::RectTransform* viewport = nullptr;
  engine::RectTransform* watched = nullptr;
  engine::RectVisibilityNotifier* notifier = nullptr;
  std::vector<bool> reports;
};

TEST_F(RectVisibilityTest, ReportsEachChangeOnceAfterTheFrameIsDrawn) {
  EXPECT_FALSE(notifier->IsVisible());
  harness.StepFrames(3);
  EXPECT_EQ(reports, std::vector<bool>({true}));
  EXPECT_TRUE(notifier->IsVisible());

  // Out of the mask though still on the screen: invisible; partly back in: visible.
  watched->SetAnchoredPosition({0, 520});
  harness.StepFrames(2);
  EXPECT_EQ(reports, std::vector<bool>({true, false}));
  watched->SetAnchoredPosition({0, 480});
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false, true}));
}

TEST_F(RectVisibilityTest, TheTargetsRectangleCountsNotTheNotifiersOwn) {
  harness.StepFrame();
  ASSERT_EQ(reports, std::vector<bool>({true}));
  // Pointed at an element below the mask, the notifier reports invisible though its own rectangle
  // is inside; pointed back at nothing (its own rectangle), visible again.
  engine::RectTransform& below =
      MakeImage(harness.GetEngine(), "Below", viewport, {100, 100}, {0, -500}).GetRectTransform();
  notifier->SetTarget(&below);
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false}));
  notifier->SetTarget(nullptr);
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false, true}));
}

TEST_F(RectVisibilityTest, DisablingReportsInvisibleAndEnablingOnScreenVisibleAgain) {
  harness.StepFrame();
  notifier->SetEnabled(false);
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false}));
  notifier->SetEnabled(true);
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false, true}));
  // A deactivated object reaches no receiver, but its state is reset: shown again, it reports visible.
  watched->GetGameObject().SetActive(false);
  harness.StepFrame();
  EXPECT_FALSE(notifier->IsVisible());
  watched->GetGameObject().SetActive(true);
  harness.StepFrame();
  EXPECT_EQ(reports, std::vector<bool>({true, false, true, true}));
  // Destroyed with its object: nothing more, and the pass goes on.
  harness.GetEngine().Destroy(watched->GetGameObject());
  harness.StepFrames(2);
  EXPECT_EQ(reports.size(), 4u);
}

}  // namespace
