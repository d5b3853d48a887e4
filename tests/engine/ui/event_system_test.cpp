/*
 * Plays taps, presses and drags on a headless canvas and checks who receives them: buttons, a
 * scrolling list, or the 3D world behind the UI. The fixture owns the engine and canvas, and its
 * builders give each button a listener that appends the button's name to one shared click list,
 * which the tests compare with the expected order. Single pointer moves are queued and take effect
 * at the next stepped frame, while Tap and Drag are checked without a further step. Two small
 * components record the lower-level events, so that a test can see the sequence behind a click or
 * a scroll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "ui_test_support.h"

namespace {

using ui_test::MakeButton;
using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

constexpr glm::vec2 kCentre{540, 960};

// Records the pointer events an object receives, in order.
class EventLog : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IPointerExitHandler,
                 public engine::IPointerClickHandler {
 public:
  // The vector is borrowed from the test, so the object must receive no more pointer events once
  // that vector is gone.
  explicit EventLog(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(engine::PointerEventData&) override { log_->push_back(GetName() + ":down"); }
  void OnPointerUp(engine::PointerEventData&) override { log_->push_back(GetName() + ":up"); }
  void OnPointerExit(engine::PointerEventData& e) override {
    // The suffix tells an exit during a drag from a plain one, which a press look may treat
    // differently.
    log_->push_back(GetName() + (e.dragging ? ":exit-dragging" : ":exit"));
  }
  void OnPointerClick(engine::PointerEventData&) override { log_->push_back(GetName() + ":click"); }

 private:
  std::vector<std::string>* log_;
};

// Watches drags on a button and passes them on, like a drag guard in a scrolling list.
class DragWatcher : public engine::Component,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData&) override { ++begins; }
  void OnDrag(engine::PointerEventData& e) override {
    ++drags;
    // Withdraws the click during the drag, so releasing over the button does not count as one.
    e.eligibleForClick = false;
  }
  void OnEndDrag(engine::PointerEventData&) override { ++ends; }
  // Lets the ScrollView further up receive the same drag; the watcher test expects both its own
  // counts and a moved list.
  bool PassesDragToParent() const override { return true; }
  int begins = 0, drags = 0, ends = 0;
};

class EventSystemTest : public testing::Test {
 protected:
  EventSystemTest() : engine_(harness_.GetEngine()), canvas_(MakeCanvas(engine_)) {}

  engine::Button& Button(const std::string& name, glm::vec2 size = {300, 100}, glm::vec2 at = {0, 0}) {
    engine::Button& button = MakeButton(engine_, name, &canvas_.GetTransform(), size, at);
    // The name is captured by copy, since the parameter may refer to a temporary that is gone by
    // the time of the click.
    button.OnClick().Add([this, name] { clicks_.push_back(name); });
    return button;
  }
  // A 600 x 800 scrolling list in the middle of the screen with `count` buttons of 500 x 100.
  engine::ScrollView& List(int count, std::vector<engine::Button*>* buttons = nullptr) {
    engine::Image& viewport = MakeImage(engine_, "Viewport", &canvas_.GetTransform(), {600, 800});
    viewport.GetGameObject().AddComponent<engine::RectMask>();
    auto& scroll = viewport.GetGameObject().AddComponent<engine::ScrollView>();
    // Stretched across the viewport's width and pinned to its top edge by anchors and pivot, so
    // added height grows downwards and the first item stays at the top.
    auto& content = MakeRect(engine_, "Content", &viewport.GetTransform(), {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto& layout = content.GetGameObject().AddComponent<engine::VerticalLayoutGroup>();
    // Items repeat every 110 pixels. Twenty of them need 20 x 100 + 19 x 10 = 2190, far more than
    // the 800 visible, so there is room to scroll.
    layout.SetSpacing(10);
    layout.SetChildForceExpandHeight(false);
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    content.GetGameObject().AddComponent<engine::ContentSizeFitter>().SetVerticalFit(
        engine::ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < count; ++i) {
      const std::string name = "Item" + std::to_string(i);
      engine::Button& button = MakeButton(engine_, name, &content, {500, 100});
      button.OnClick().Add([this, name] { clicks_.push_back(name); });
      if (buttons) buttons->push_back(&button);
    }
    scroll.SetContent(&content);
    // Layout runs during the frame; without this step callers would aim at items that have not
    // been placed yet.
    harness_.StepFrame();
    return scroll;
  }

  // Must stay declared first: members are initialised in this order, and the two references below
  // are obtained from the harness.
  engine::HeadlessHarness harness_;
  engine::Engine& engine_;
  engine::Canvas& canvas_;
  std::vector<std::string> clicks_;
};

TEST_F(EventSystemTest, TapClicksListenersInTheOrderTheyWereAdded) {
  engine::Button& button = Button("Play");
  std::vector<int> order;
  // Button() has already added its own listener, so these two are the second and third.
  button.OnClick().Add([&] { order.push_back(2); });
  button.OnClick().Add([&] { order.push_back(3); });
  // Inside the 300 x 100 button, whose edges are 150 and 50 from its centre; the later tap at 160
  // misses by 10.
  harness_.Tap(kCentre + glm::vec2(140, 40));
  EXPECT_EQ(clicks_, std::vector<std::string>{"Play"});
  EXPECT_EQ(order, (std::vector<int>{2, 3}));
  harness_.Tap(kCentre + glm::vec2(160, 0));  // just outside
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(EventSystemTest, TopmostElementTakesThePress) {
  Button("Below");
  // Same size and place as the first button but created later, so it is on top.
  engine::Button& above = Button("Above");
  harness_.Tap(kCentre);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Above"});
  // Without a raycast target the upper one is not there for the pointer.
  above.GetComponent<engine::Image>()->SetRaycastTarget(false);
  harness_.Tap(kCentre);
  EXPECT_EQ(clicks_, (std::vector<std::string>{"Above", "Below"}));
}

TEST_F(EventSystemTest, PressMovedOffAndBackStillClicksButReleasedOffDoesNot) {
  engine::Button& button = Button("B");
  std::vector<std::string> log;
  button.GetGameObject().AddComponent<EventLog>(&log);
  harness_.PointerDown(kCentre);
  harness_.StepFrame();
  // 400 to the right is well past the button's edge at 150. The press look goes away, but the
  // press itself is kept.
  harness_.PointerMove(kCentre + glm::vec2(400, 0));
  harness_.StepFrame();
  EXPECT_FALSE(button.IsPressed());
  harness_.PointerMove(kCentre);
  // The move back and the release fall in the same frame, and the click still counts because the
  // pointer is over the pressed button when it lifts.
  harness_.PointerUp(kCentre);
  harness_.StepFrame();
  EXPECT_EQ(clicks_, std::vector<std::string>{"B"});
  // No drag handler anywhere above: the exit reports no drag (a press look may spring back).
  EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:exit", "B:up", "B:click", "B:exit"}));

  log.clear();
  // Ends outside: the button gets its pointer-up but no click, and no second exit since the
  // pointer has already left.
  harness_.Drag(kCentre, kCentre + glm::vec2(400, 0), 5);
  EXPECT_EQ(clicks_.size(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"B:down", "B:exit", "B:up"}));
}

TEST_F(EventSystemTest, DragOnAListButtonScrollsAndDoesNotClick) {
  std::vector<engine::Button*> buttons;
  engine::ScrollView& scroll = List(20, &buttons);
  std::vector<std::string> log;
  buttons[0]->GetGameObject().AddComponent<EventLog>(&log);
  // The viewport's top is 400 above the centre and an item is 100 high, so the first item's middle
  // is 350 up.
  const glm::vec2 firstItem = kCentre + glm::vec2(0, 400 - 50);
  const float before = scroll.Content()->AnchoredPosition().y;

  harness_.PointerDown(firstItem);
  harness_.StepFrame();
  EXPECT_TRUE(buttons[0]->IsPressed());
  // 30 pixels are enough to start a drag; the 5 pixels used at the end of this test are not.
  harness_.PointerMove(firstItem + glm::vec2(0, 30));
  harness_.StepFrame();
  // The drag began: the button got its pointer-up at once and shows no press.
  EXPECT_EQ(log, (std::vector<std::string>{"Item0:down", "Item0:up"}));
  EXPECT_FALSE(buttons[0]->IsPressed());
  harness_.PointerMove(firstItem + glm::vec2(0, 200));
  harness_.StepFrame();
  harness_.PointerUp(firstItem + glm::vec2(0, 200));
  harness_.StepFrame();
  EXPECT_TRUE(clicks_.empty());
  // Moved with the finger, plus one frame of inertia after the release.
  EXPECT_GE(scroll.Content()->AnchoredPosition().y - before, 199);
  EXPECT_LE(scroll.Content()->AnchoredPosition().y - before, 260);

  // A short press that stays within the threshold is still a click.
  scroll.StopMovement();
  harness_.PointerDown(kCentre);
  harness_.StepFrame();
  harness_.PointerMove(kCentre + glm::vec2(0, 5));
  harness_.PointerUp(kCentre + glm::vec2(0, 5));
  harness_.StepFrame();
  // Only the count is checked, because the inertia decides which item lies under the centre by
  // now.
  EXPECT_EQ(clicks_.size(), 1u);
}

TEST_F(EventSystemTest, DragWatchersOnAButtonSeeTheDragWhileTheListScrolls) {
  std::vector<engine::Button*> buttons;
  engine::ScrollView& scroll = List(20, &buttons);
  auto& watcher = buttons[1]->GetGameObject().AddComponent<DragWatcher>();
  const float before = scroll.Content()->AnchoredPosition().y;
  // One item, the gap and half an item down from the top: 100 + 10 + 50 = 160.
  const glm::vec2 secondItem = kCentre + glm::vec2(0, 400 - 160);
  harness_.Drag(secondItem, secondItem + glm::vec2(0, 150), 5);
  EXPECT_EQ(watcher.begins, 1);
  // One of the five moves may be spent on starting the drag, so four are enough.
  EXPECT_GE(watcher.drags, 4);
  EXPECT_EQ(watcher.ends, 1);
  EXPECT_GT(scroll.Content()->AnchoredPosition().y - before, 100);
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(EventSystemTest, PressesOnTheUiAreClaimedAndOthersGoOnTo3D) {
  Button("B");
  engine::Input& input = harness_.GetInput();
  // A press beside the button belongs to the 3D world until the pointer is up, even over the button.
  harness_.PointerDown({100, 100});
  harness_.StepFrame();
  EXPECT_FALSE(input.IsPointerEventClaimed(0));
  EXPECT_FALSE(engine::UiSystem::Of(engine_).Events().IsPointerOverUI());
  harness_.PointerMove(kCentre);
  harness_.PointerUp(kCentre);
  harness_.StepFrame();
  // Lifting over the button changes nothing: neither event is claimed and no click is made.
  EXPECT_FALSE(input.IsPointerEventClaimed(0));
  EXPECT_FALSE(input.IsPointerEventClaimed(1));
  EXPECT_TRUE(clicks_.empty());

  harness_.PointerDown(kCentre);
  harness_.StepFrame();
  EXPECT_TRUE(input.IsPointerEventClaimed(0));
  EXPECT_TRUE(engine::UiSystem::Of(engine_).Events().IsPointerOverUI());
  // The reverse case: a press that began on the button stays with the UI even when it moves off
  // and lifts over empty space.
  harness_.PointerMove({100, 100});
  harness_.PointerUp({100, 100});
  harness_.StepFrame();
  EXPECT_TRUE(input.IsPointerEventClaimed(0));
  EXPECT_TRUE(input.IsPointerEventClaimed(1));
}

TEST_F(EventSystemTest, NonInteractableButtonsTakeNoClicksAndShowTheDisabledTint) {
  engine::Button& own = Button("Own", {300, 100}, {0, 300});
  engine::Button& grouped = Button("Grouped", {300, 100}, {0, -300});
  // One button is switched off by itself, the other through a group on its object; both must
  // refuse clicks and look disabled.
  own.SetInteractable(false);
  grouped.GetGameObject().AddComponent<engine::CanvasGroup>().SetInteractable(false);
  harness_.Tap(kCentre + glm::vec2(0, 300));
  harness_.Tap(kCentre + glm::vec2(0, -300));
  EXPECT_TRUE(clicks_.empty());
  EXPECT_EQ(own.TargetGraphic()->GetTint(), own.Colors().disabledColor);
  EXPECT_EQ(grouped.TargetGraphic()->GetTint(), grouped.Colors().disabledColor);
  // Switching the group back on is enough: the button clicks again and its tint returns to normal.
  grouped.GetComponent<engine::CanvasGroup>()->SetInteractable(true);
  harness_.Tap(kCentre + glm::vec2(0, -300));
  EXPECT_EQ(clicks_, std::vector<std::string>{"Grouped"});
  EXPECT_EQ(grouped.TargetGraphic()->GetTint(), grouped.Colors().normalColor);
}

TEST_F(EventSystemTest, DisabledButtonComponentTakesNoClicks) {
  engine::Button& button = Button("Locked");
  // Here the component is disabled rather than made non-interactable; enabling it restores clicks,
  // with the listener still attached.
  button.SetEnabled(false);
  harness_.Tap(kCentre);
  EXPECT_TRUE(clicks_.empty());
  button.SetEnabled(true);
  harness_.Tap(kCentre);
  EXPECT_EQ(clicks_, std::vector<std::string>{"Locked"});
}

}  // namespace
