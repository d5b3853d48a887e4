/*
 * Checks that a slider's value, its fill and its notifications stay in step, whether the value is
 * set by code or by the pointer. The fixture lays out the slider and records the reported values
 * in changes_. The fill shows the value through its right anchor, which follows at once, while its
 * width in pixels needs a frame.
 */
#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui_test_support.h"

namespace {

using ui_test::MakeCanvas;
using ui_test::MakeImage;
using ui_test::MakeRect;

constexpr glm::vec2 kCentre{540, 960};

// A 600 x 40 slider in the middle of the screen with a fill that stretches with its value.
class SliderTest : public testing::Test {
 protected:
  SliderTest() {
    engine::Engine& engine = harness_.GetEngine();
    engine::Canvas& canvas = MakeCanvas(engine);
    engine::Image& background = MakeImage(engine, "Slider", &canvas.GetTransform(), {600, 40});
    slider_ = &background.GetGameObject().AddComponent<engine::Slider>();
    fill_ = &MakeRect(engine, "Fill", &background.GetTransform(), {0, 0}, {1, 1}, {0, 0});
    // The fill lies over the slider's background, so it is taken out of hit testing and a press
    // there does not land on it.
    fill_->GetGameObject().AddComponent<engine::Image>().SetRaycastTarget(false);
    slider_->SetFillRect(fill_);
    slider_->OnValueChanged().Add([this](float v) { changes_.push_back(v); });
    harness_.StepFrame();
  }

  engine::HeadlessHarness harness_;
  engine::Slider* slider_ = nullptr;
  engine::RectTransform* fill_ = nullptr;
  std::vector<float> changes_;
};

TEST_F(SliderTest, ValueIsClampedAndShownByTheFill) {
  slider_->SetValue(0.25f);
  EXPECT_FLOAT_EQ(fill_->AnchorMax().x, 0.25f);
  slider_->SetValue(7);
  EXPECT_FLOAT_EQ(slider_->Value(), 1);
  slider_->SetValue(-1);
  EXPECT_FLOAT_EQ(slider_->Value(), 0);
  // The listener gets the clamped values, 1 for 7 and 0 for -1, not the ones asked for.
  EXPECT_EQ(changes_, (std::vector<float>{0.25f, 1, 0}));
  slider_->SetValue(0);  // unchanged: no notification
  EXPECT_EQ(changes_.size(), 3u);

  // A pack's progress bar: maximum set to the puzzles needed, value the puzzles solved.
  slider_->SetMaxValue(10);
  slider_->SetValue(3);
  EXPECT_FLOAT_EQ(slider_->NormalizedValue(), 0.3f);
  EXPECT_FLOAT_EQ(fill_->AnchorMax().x, 0.3f);
  harness_.StepFrame();
  // The slider is 600 wide, so 3 of 10 gives 0.3 * 600 = 180.
  EXPECT_NEAR(ui_test::WorldRect(*fill_).width, 180, 0.01f);

  slider_->SetWholeNumbers(true);
  slider_->SetValue(4.6f);
  EXPECT_FLOAT_EQ(slider_->Value(), 5);
}

TEST_F(SliderTest, PressAndDragSetTheValueOnlyWhenInteractable) {
  // The slider spans 240 to 840 across, so a press at 390 is (390 - 240) / 600 = 0.25.
  harness_.PointerDown(kCentre + glm::vec2(-150, 0));  // a quarter of the way
  harness_.StepFrame();
  EXPECT_NEAR(slider_->Value(), 0.25f, 1e-4f);
  harness_.PointerMove(kCentre + glm::vec2(150, 0));
  harness_.StepFrame();
  EXPECT_NEAR(slider_->Value(), 0.75f, 1e-4f);
  harness_.PointerMove(kCentre + glm::vec2(900, 0));  // past the end
  harness_.PointerUp(kCentre + glm::vec2(900, 0));
  harness_.StepFrame();
  EXPECT_FLOAT_EQ(slider_->Value(), 1);

  slider_->SetInteractable(false);
  // Pressed at the left end and dragged to the middle, an interactable slider would leave 1; this
  // one must not, and it lets the drag go to its parent.
  harness_.Drag(kCentre + glm::vec2(-300, 0), kCentre, 3);
  EXPECT_FLOAT_EQ(slider_->Value(), 1);
  EXPECT_TRUE(slider_->PassesDragToParent());
}

}  // namespace
