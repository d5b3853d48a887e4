/*
 * Drives a vertical scroll view with simulated drags, presses and wheel steps and checks where its
 * content comes to rest. Make() builds the view and steps one frame, and the tests then follow the
 * content's anchored y, which is 0 at the top of the list and grows as the content moves up. Drags
 * are spread over frames because speed, inertia and spring-back develop from frame to frame, while
 * wheel steps and direct position changes are checked at once. The fixture's harness holds the one
 * canvas, so a test calls Make() a single time.
 */
#include "engine/ui/scroll_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

// The middle of the 1080 x 1920 screen. The viewport spans 240 to 840 across and 560 to 1360 up,
// so a press here lands on it.
constexpr glm::vec2 kCentre{540, 960};

// A 600 x 800 viewport in the middle of the screen over `count` items of 100 with 10 between them.
class ScrollViewTest : public testing::Test {
 protected:
  engine::ScrollView& Make(int count) {
    engine::Engine& engine = harness_.GetEngine();
    engine::Canvas& canvas = MakeCanvas(engine);
    engine::Image& viewport = MakeImage(engine, "Viewport", &canvas.GetTransform(), {600, 800});
    viewport.GetGameObject().AddComponent<engine::RectMask>();
    auto& scroll = viewport.GetGameObject().AddComponent<engine::ScrollView>();
    // Anchor and pivot both sit at the top edge, so the content grows downwards as items are added
    // and an anchored y of 0 shows its first item.
    auto& content = MakeRect(engine, "Content", &viewport.GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto& layout = content.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(10);
    layout.SetChildForceExpandHeight(false);
    content.GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < count; ++i) MakeImage(engine, "Item", &content, {500, 100});
    scroll.SetContent(&content);
    // The group and the fitter need a layout pass before the content has its height, and the ends
    // of the scroll range depend on that height.
    harness_.StepFrame();
    return scroll;
  }
  // With 20 items the content is 20 * 100 + 19 * 10 = 2190 tall, of which 1390 do not fit into the
  // 800 of the viewport, so this runs from 0 to 1390 between the ends.
  float Y(engine::ScrollView& scroll) { return scroll.Content()->AnchoredPosition().y; }

  engine::HeadlessHarness harness_;
};

TEST_F(ScrollViewTest, InertiaCarriesAFlickOnAndComesToRest) {
  engine::ScrollView& scroll = Make(100);  // 10990 tall: the flick never reaches the end
  harness_.Drag(kCentre, kCentre + glm::vec2(0, 300), 6);
  const float released = Y(scroll);
  EXPECT_GT(scroll.Velocity(), 1000);
  harness_.StepSeconds(0.5);
  EXPECT_GT(Y(scroll), released + 200);
  EXPECT_GT(scroll.Velocity(), 0);
  // Slowing by decelerationRate per second, it drops below 1 unit/s and stops for good.
  EXPECT_TRUE(harness_.StepUntil([&] { return scroll.Velocity() == 0; }, 10 * 60));
  const float rest = Y(scroll);
  harness_.StepFrames(30);
  // Exact equality: the list has to stand still, not creep on by small fractions.
  EXPECT_EQ(Y(scroll), rest);
  EXPECT_EQ(scroll.Overshoot(), 0);
}

TEST_F(ScrollViewTest, PressStopsAMovingList) {
  engine::ScrollView& scroll = Make(100);
  harness_.Drag(kCentre, kCentre + glm::vec2(0, 300), 6);
  harness_.StepFrames(5);
  // Without this the test would prove nothing, since a list already at rest also has a velocity of
  // 0 after the press.
  ASSERT_GT(scroll.Velocity(), 0);
  harness_.PointerDown(kCentre);
  harness_.StepFrame();
  EXPECT_EQ(scroll.Velocity(), 0);
  const float held = Y(scroll);
  harness_.StepFrames(10);
  EXPECT_EQ(Y(scroll), held);
}

TEST_F(ScrollViewTest, ElasticEndsStretchUnderTheFingerAndSpringBack) {
  engine::ScrollView& scroll = Make(20);
  // Pull the top of the list down by 400: the content follows only part of the way.
  harness_.PointerDown(kCentre);
  harness_.StepFrame();
  for (int i = 1; i <= 8; ++i) {
    harness_.PointerMove(kCentre - glm::vec2(0, 50.0f * static_cast<float>(i)));
    harness_.StepFrame();
  }
  EXPECT_LT(Y(scroll), -50);
  // A pull of 400 must move the content by less than 240, which shows the resistance past the end.
  EXPECT_GT(Y(scroll), -400 * 0.6f);
  EXPECT_GT(scroll.Overshoot(), 0);  // what it takes to bring the top back up
  harness_.PointerUp(kCentre - glm::vec2(0, 400));
  harness_.StepFrame();
  harness_.StepSeconds(1.0);
  EXPECT_NEAR(Y(scroll), 0, 0.01f);
  EXPECT_EQ(scroll.Velocity(), 0);

  // The same at the bottom end, with a flick that runs into it.
  harness_.Drag(kCentre, kCentre + glm::vec2(0, 600), 4);
  harness_.StepSeconds(3.0);
  const float hidden = 20 * 100 + 19 * 10 - 800;
  EXPECT_NEAR(Y(scroll), hidden, 0.01f);
  EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollViewTest, ClampedViewsStopAtTheEnds) {
  engine::ScrollView& scroll = Make(20);
  scroll.SetMovement(engine::ScrollView::MovementType::Clamped);
  harness_.Drag(kCentre, kCentre - glm::vec2(0, 300), 5);
  EXPECT_EQ(Y(scroll), 0);
  harness_.StepSeconds(0.5);
  EXPECT_EQ(Y(scroll), 0);
}

TEST_F(ScrollViewTest, WheelMovesByStepsWithinBounds) {
  engine::ScrollView& scroll = Make(20);
  engine::EventSystem& events = engine::UiSystem::Of(harness_.GetEngine()).Events();
  events.HandleScroll(kCentre, {0, -2});  // two notches down: the content moves up
  EXPECT_FLOAT_EQ(Y(scroll), 2 * scroll.WheelStep());
  // Five notches up after two down would pass the top, so the position is cut off at 0.
  events.HandleScroll(kCentre, {0, 5});
  EXPECT_FLOAT_EQ(Y(scroll), 0);
  events.HandleScroll(kCentre, {0, -1000});
  EXPECT_FLOAT_EQ(Y(scroll), 20 * 100 + 19 * 10 - 800);
  // This point lies left of and below the viewport, which starts at (240, 560).
  events.HandleScroll({10, 10}, {0, 3});  // outside the view: nothing
  EXPECT_FLOAT_EQ(Y(scroll), 20 * 100 + 19 * 10 - 800);
}

TEST_F(ScrollViewTest, ItemsScrolledOutOfTheViewportAreNotVisible) {
  engine::ScrollView& scroll = Make(20);
  engine::UiSystem& ui = engine::UiSystem::Of(harness_.GetEngine());
  auto* first = static_cast<engine::RectTransform*>(scroll.Content()->GetChild(0));
  auto* last = static_cast<engine::RectTransform*>(scroll.Content()->GetChild(19));
  EXPECT_TRUE(ui.IsVisibleOnScreen(*first));
  EXPECT_FALSE(ui.IsVisibleOnScreen(*last));  // below the mask, though still on the screen
  // No frame is stepped before the checks below, so the visibility query has to see the new scroll
  // position at once. The draw list is different: it shows the change after the next frame.
  scroll.SetVerticalNormalizedPosition(0);
  EXPECT_FALSE(ui.IsVisibleOnScreen(*first));
  EXPECT_TRUE(ui.IsVisibleOnScreen(*last));
  // Nothing is drawn for items outside the mask either.
  harness_.StepFrame();
  const auto& drawn = ui.DrawList().drawnObjects;
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), &first->GetGameObject()), 0);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), &last->GetGameObject()), 1);
}

TEST_F(ScrollViewTest, NormalizedPositionRunsFromTopToBottom) {
  engine::ScrollView& scroll = Make(20);
  EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
  scroll.SetVerticalNormalizedPosition(0.5f);
  // The normalized value runs against y, 1 at the top and 0 at the bottom, so 0.5 gives half of
  // 1390, or 695.
  EXPECT_NEAR(Y(scroll), (20 * 100 + 19 * 10 - 800) * 0.5f, 1e-3f);
  EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0.5f, 1e-5f);
}

}  // namespace
