// The panel manager with the shipped terms dialog: the pop-up animations, the accept button through the
// pointer path, and the stack.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/assets_manager.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/terms_panel.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Brings the assets manager up. Shipped bundles load on a thread (when an earlier test of the program
// left the shipped index loaded), so the limit is real time.
void StartAssets(engine::HeadlessHarness& harness) {
  AssetsManager& assets = AssetsManager::Instance();
  const engine::RoutineHandle start = assets.StartRoutine(assets.InitializeRoutine());
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The routine advances only when frames are stepped, so waiting without StepFrame would never
  // finish. The short sleep gives the loading thread time to run between frames.
  while (assets.IsRoutineRunning(start) && std::chrono::steady_clock::now() < limit) {
    harness.StepFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop also ends on the time limit, and this tells the two endings apart. The assertion
  // needs a function returning void and leaves only this helper, not its caller.
  ASSERT_FALSE(assets.IsRoutineRunning(start));
}

// Corners 0 and 2 are diagonally opposite, so their average is the middle: (100, 200) and (300,
// 260) give (200, 230). The cast is unchecked, so the element must sit on a RectTransform.
glm::vec2 ScreenCentre(const engine::Component& element) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(element.GetTransform()).GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

class PanelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The canvas is tagged before any panel is opened because the manager finds it by that tag,
    // and the assets are brought up before a test asks for a panel.
    engine::GameObject& canvasObject = harness.GetEngine().CreateObject("MainCanvas");
    canvasObject.SetTag(UIManager::kMainCanvasTag);
    canvasObject.AddComponent<engine::Canvas>();
    StartAssets(harness);
    ui = &UIManager::Instance();
  }

  TermsPanel* OpenTerms() {
    // The callback counts on the fixture, which is made anew for each test, so accepted starts at
    // 0 every time.
    return ui->ShowTermsPolicyPanel([this] { ++accepted; });
  }

  engine::HeadlessHarness harness;
  UIManager* ui = nullptr;
  int accepted = 0;
};

TEST_F(PanelManagerTest, TermsOpenUnderTheCanvasWithTheirAnimation) {
  TermsPanel* terms = OpenTerms();
  ASSERT_NE(terms, nullptr);
  EXPECT_TRUE(terms->IsPopUp());
  EXPECT_EQ(terms->GetTransform().GetParent(), &ui->MainCanvas()->GetTransform());
  ASSERT_EQ(ui->Panels.size(), 1u);
  EXPECT_EQ(ui->Panels[0].Get(), terms);

  engine::Image* dimmer = terms->BcgrImage.Get();
  ASSERT_NE(dimmer, nullptr);
  ASSERT_NE(terms->InnerPanel.Get(), nullptr);
  EXPECT_EQ(dimmer->GetAlpha(), 0) << "the dimmer fades in from nothing";
  // Stops in the middle of the animation, where the opacity must lie strictly between its start
  // and its final 0.6. The later step brings the total to 0.65 seconds, by which time both
  // animations have ended.
  harness.StepSeconds(0.15);
  EXPECT_GT(dimmer->GetAlpha(), 0.05f);
  EXPECT_LT(dimmer->GetAlpha(), 0.6f);
  EXPECT_NE(terms->InnerPanel->LocalScale(), glm::vec3(1)) << "the box punches";
  harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(dimmer->GetAlpha(), 0.6f) << "back to the template's opacity";
  EXPECT_EQ(terms->InnerPanel->LocalScale(), glm::vec3(1));
}

TEST_F(PanelManagerTest, AcceptThroughThePointerRunsTheCallbackOnceAndCloses) {
  TermsPanel* terms = OpenTerms();
  ASSERT_NE(terms, nullptr);
  harness.StepSeconds(0.6);
  // The raw pointer would dangle after the panel is destroyed; the Ref can still be tested then.
  engine::Ref<TermsPanel> ref(terms);
  // Taken once the opening animation is over, when the box has its resting size, and reused for
  // the second tap while the panel is closing.
  const glm::vec2 accept = ScreenCentre(*terms->AcceptButton.Get());
  harness.Tap(accept);
  EXPECT_EQ(accepted, 1);
  EXPECT_TRUE(terms->IsClosing);
  harness.Tap(accept);
  EXPECT_EQ(accepted, 1) << "a second press does nothing";
  EXPECT_TRUE(ui->IsSomePanelOpened()) << "still fading";
  harness.StepSeconds(0.42);
  // The box has shrunk to nothing in x and y while z stays 1. The panel leaves the stack only
  // after the further 0.3 seconds.
  EXPECT_EQ(terms->InnerPanel->LocalScale(), glm::vec3(0, 0, 1));
  harness.StepSeconds(0.3);
  EXPECT_FALSE(ui->IsSomePanelOpened());
  EXPECT_FALSE(ref) << "destroyed once closed";
}

TEST_F(PanelManagerTest, ClosingAPanelBelowTheTopRemovesOnlyThatOne) {
  TermsPanel* first = OpenTerms();
  TermsPanel* second = OpenTerms();
  ASSERT_TRUE(first && second);
  // Closes the lower of two open panels, so an implementation that simply popped the top would
  // leave the wrong one and fail the check below.
  first->Close();
  first->Close();  // ignored while closing
  harness.StepSeconds(0.7);
  ASSERT_EQ(ui->Panels.size(), 1u);
  EXPECT_EQ(ui->Panels[0].Get(), second);
  ui->CloseTopPanel();
  harness.StepSeconds(0.7);
  EXPECT_TRUE(ui->Panels.empty());
  EXPECT_EQ(accepted, 0) << "closing is not accepting";
}

TEST_F(PanelManagerTest, CanvasIsLookedUpAgainAfterAReset) {
  engine::Canvas* canvas = ui->MainCanvas();
  ASSERT_NE(canvas, nullptr);
  // Destroyed at once, so the lookup after the reset finds no tagged canvas and gives null until a
  // new one is created.
  engine::DestroyImmediate(canvas->GetGameObject());
  ui->ResetCanvasAndSafeArea();
  EXPECT_EQ(ui->MainCanvas(), nullptr);
  engine::GameObject& next = harness.GetEngine().CreateObject("MainCanvas");
  next.SetTag(UIManager::kMainCanvasTag);
  engine::Canvas& nextCanvas = next.AddComponent<engine::Canvas>();
  EXPECT_EQ(ui->MainCanvas(), &nextCanvas);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(PopUpFitTest, ABoxTallerThanALandscapeScreenShrinksToFitIt) {
  // Uses its own harness because the fixture's has the default screen size. At 720 high, the box
  // must shrink to fit.
  engine::HeadlessHarness harness(engine::HarnessOptions{.screenSize = {1280, 720}});
  engine::GameObject& canvasObject = harness.GetEngine().CreateObject("MainCanvas");
  canvasObject.SetTag(UIManager::kMainCanvasTag);
  canvasObject.AddComponent<engine::Canvas>().SetMatchWidthOrHeight(0.5f);
  StartAssets(harness);
  TermsPanel* terms = UIManager::Instance().ShowTermsPolicyPanel([] {});
  ASSERT_NE(terms, nullptr);
  harness.StepSeconds(0.7);
  const glm::vec3 scale = terms->InnerPanel->LocalScale();
  EXPECT_LT(scale.x, 1.0f);
  // Equal factors show that the box keeps its proportions.
  EXPECT_EQ(scale.x, scale.y);
  glm::vec3 corners[4];
  terms->InnerPanel->GetWorldCorners(corners);
  for (const glm::vec3& corner : corners) {
    EXPECT_GE(corner.y, 0.0f);
    EXPECT_LE(corner.y, 720.0f);
  }
  // The height must match the fill share of the screen within one pixel, so shrinking further than
  // needed fails too.
  EXPECT_NEAR(corners[2].y - corners[0].y, 720 * PopUpPanel::kScreenFill, 1.0f) << "as large as it fits";
}

}  // namespace
}  // namespace game
