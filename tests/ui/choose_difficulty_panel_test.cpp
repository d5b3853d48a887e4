// The difficulty dialog over its shipped template: which difficulties it offers and preselects, the
// buttons springing in, the choice reaching the callback once, and the check of its three buttons.
#include "ui/choose_difficulty_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "dialog_fixture.h"
#include "engine/log/log_capture.h"
#include "engine/ui/image.h"

namespace game {
namespace {

using testing::DialogFixture;

// Opens the dialog through the panel manager and reads its look as one bool per button or star.
// Index 0 is Easy, 1 is Medium and 2 is Hard.
class ChooseDifficultyTest : public DialogFixture {
 protected:
  ChooseDifficultyPanel* Open(int solvedAt) {
    return ui->ShowChooseDifficultyPanel(solvedAt, [this](int difficulty) { chosen.push_back(difficulty); });
  }
  // Reads each button's own active flag, so inactive parents would not count.
  static std::vector<bool> Offered(const ChooseDifficultyPanel& panel) {
    std::vector<bool> active;
    for (const auto& button : panel.Buttons) active.push_back(button->GetGameObject().IsActiveSelf());
    return active;
  }
  // Which button shows the chosen colour.
  static std::vector<bool> Marked(const ChooseDifficultyPanel& panel) {
    std::vector<bool> marked;
    for (const auto& button : panel.Buttons) {
      const engine::Color colour = button->GetGameObject().GetComponent<engine::Image>()->GetColor();
      // Red and green decide; blue and alpha are not compared.
      marked.push_back(colour.r == panel.ChosenButtonColor.r && colour.g == panel.ChosenButtonColor.g);
    }
    return marked;
  }
  static std::vector<bool> Lit(const ChooseDifficultyPanel& panel) {
    std::vector<bool> lit;
    for (const auto& star : panel.GoldenImages) {
      const engine::Color colour = star->GetColor();
      // A lit star is opaque with full red. Any other star must have exactly the panel's
      // translucent alpha, so a star caught between the two fails the test from inside this
      // helper.
      lit.push_back(colour.a == 1.0f && colour.r == 1.0f);
      if (!lit.back()) {
        EXPECT_EQ(colour.a, panel.Translucent.a);
      }
    }
    return lit;
  }

  // Every value the callback received, in order, over all panels a test opens.
  std::vector<int> chosen;
};

// The preselected index is the solved one plus one, capped at 2: 0 gives 1, while 1 and 2 both
// give 2. Buttons are offered and stars lit up to and including that index.
TEST_F(ChooseDifficultyTest, OffersOneAboveTheSolvedDifficultyAndPreselectsIt) {
  struct Case {
    int solvedAt;
    std::vector<bool> offered;
    int preselected;
    const char* label;
    std::vector<bool> stars;
  };
  for (const Case& c : {Case{0, {true, true, false}, 1, "Medium", {true, true, false}},
                        Case{1, {true, true, true}, 2, "Hard", {true, true, true}},
                        Case{2, {true, true, true}, 2, "Hard", {true, true, true}}}) {
    SCOPED_TRACE(c.solvedAt);
    ChooseDifficultyPanel* panel = Open(c.solvedAt);
    ASSERT_TRUE(panel);
    EXPECT_EQ(Offered(*panel), c.offered);
    EXPECT_EQ(panel->ChosenDiff, c.preselected);
    EXPECT_EQ(panel->DiffLabel->GetText(), c.label);
    EXPECT_EQ(Lit(*panel), c.stars);
    std::vector<bool> marked(3, false);
    marked[c.preselected] = true;
    EXPECT_EQ(Marked(*panel), marked);
    // The dialog has to be gone before the next case opens its own.
    panel->Close();
    Settle();
  }
}

// There is no Settle after opening, because the first check needs the moment before any button has
// grown.
TEST_F(ChooseDifficultyTest, ButtonsSpringInOneAfterAnother) {
  ChooseDifficultyPanel* panel = Open(1);
  ASSERT_TRUE(panel);
  auto scale = [&](int i) { return panel->Buttons[i]->GetTransform().LocalScale().x; };
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scale(i), 0.0f) << i;
  harness.StepSeconds(0.3);  // the first is on its way, the others wait
  EXPECT_GT(scale(0), 0.0f);
  EXPECT_EQ(scale(1), 0.0f);
  EXPECT_EQ(scale(2), 0.0f);
  harness.StepSeconds(0.75);  // 1.05 s: the last one began at 0.6 s and takes 0.4 s
  // Compared exactly, so the spring has to land on 1 and not merely near it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(panel->Buttons[i]->GetTransform().LocalScale(), glm::vec3(1)) << i;
}

TEST_F(ChooseDifficultyTest, OkReportsTheChoiceOnceAndCloseReportsNothing) {
  // Solved at 2 offers all three buttons and preselects Hard, so tapping Easy is a visible change.
  ChooseDifficultyPanel* panel = Open(2);
  ASSERT_TRUE(panel);
  Settle();
  TapButton(panel->Buttons[0].Get());
  EXPECT_EQ(panel->ChosenDiff, 0);
  EXPECT_EQ(panel->DiffLabel->GetText(), "Easy");
  EXPECT_EQ(Lit(*panel), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Marked(*panel), (std::vector<bool>{true, false, false}));
  TapButton(panel->OkButton.Get());
  // Called directly, past the pointer handling, so that the panel's own guard has to stop the
  // second report.
  panel->OnOkClick();  // again while it fades
  EXPECT_EQ(chosen, std::vector<int>{0});
  Settle();
  EXPECT_FALSE(ui->IsSomePanelOpened());

  // This dialog preselects 1, so a report on closing would turn the list into {0, 1}.
  panel = Open(0);
  ASSERT_TRUE(panel);
  Settle();
  TapButton(panel->CloseButton.Get());
  Settle();
  EXPECT_EQ(chosen, std::vector<int>{0}) << "closing chooses nothing";
  EXPECT_FALSE(ui->IsSomePanelOpened());
}

// A wrong number of buttons is logged as an error, while a missing callback closes the dialog
// without that message. In each case the panel is closing right after Show and reports no
// difficulty.
TEST_F(ChooseDifficultyTest, WithoutThreeButtonsOrACallbackItClosesAtOnce) {
  // The template's copy, with its three buttons cut to two before Init.
  struct Case {
    const char* name;
    size_t buttons;
    bool callback;
    bool error;
  };
  for (const Case& c : {Case{"two buttons", 2, true, true}, Case{"four buttons", 4, true, true},
                        Case{"no callback", 3, false, false}}) {
    SCOPED_TRACE(c.name);
    // Copied from the template by hand, since the button list has to change before Init. The panel
    // manager does not know this copy, so the test supplies the closing callback and destroys the
    // object itself.
    engine::GameObject* copy = engine::Instantiate(
        harness.GetEngine(), *AssetsManager::Instance().GetGeneralUITemplate("ChooseDifficultyPanel"),
        &safeArea->GetTransform());
    ASSERT_TRUE(copy);
    auto* panel = copy->GetComponent<ChooseDifficultyPanel>();
    // A size of 2 drops the last button, 4 repeats it, and 3 leaves the list as it is.
    panel->Buttons.resize(c.buttons, panel->Buttons.back());
    engine::Ref<ChooseDifficultyPanel> ref(panel);
    std::optional<int> reported;
    BasePanel* closed = nullptr;
    engine::LogCapture log;
    panel->Init(0, c.callback ? std::function<void(int)>([&](int d) { reported = d; }) : std::function<void(int)>(),
                [&](BasePanel& p) { closed = &p; });
    panel->Show();
    EXPECT_EQ(log.Contains(engine::LogLevel::ERROR, "Wow, there should be 3 difficulty buttons!"), c.error);
    EXPECT_TRUE(panel->IsClosing);
    harness.StepSeconds(0.7);
    EXPECT_EQ(closed, panel) << "reported closed once its fade ended";
    EXPECT_FALSE(reported);
    engine::Destroy(*copy);
    harness.StepFrame();
  }
}

}  // namespace
}  // namespace game
