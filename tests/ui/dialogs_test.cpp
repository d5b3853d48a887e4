// The pop-up dialogs the panel manager opens, over the shipped templates: where they go, the stack, the
// delayed rate-us, and each dialog's buttons, stored values and callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "content/asset_bundles_download_handler.h"
#include "dialog_fixture.h"
#include "engine/log/log_capture.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "ui/choose_difficulty_panel.h"
#include "ui/download_bundles_panel.h"
#include "ui/info_panel.h"
#include "ui/rate_us_panel.h"
#include "ui/wait_for_ad_ui.h"

namespace game {
namespace {

using testing::DialogFixture;

class DialogsTest : public DialogFixture {};

// All cases share one scene, so each must end with an empty stack: the next one expects its panel
// to be the only entry.
TEST_F(DialogsTest, EveryPopUpOpensUnderTheSafeAreaRootAndLeavesTheStackOnceItHasFaded) {
  struct Case {
    const char* name;
    std::function<BasePanel*(UIManager&)> open;
  };
  const std::vector<Case> cases = {
      {"InfoPanel", [](UIManager& m) -> BasePanel* { return m.ShowInfoPanel("Hello"); }},
      {"InfoPanel (no internet)", [](UIManager& m) -> BasePanel* { return m.ShowNoInternetPanel(); }},
      {"WaitForAdsPanel", [](UIManager& m) -> BasePanel* { return m.ShowNoAdsPanel([] {}); }},
      {"DownloadBundlesPanel", [](UIManager& m) -> BasePanel* { return m.ShowDownloadPopupPanel("pack_2"); }},
      {"ChooseDifficultyPanel", [](UIManager& m) -> BasePanel* { return m.ShowChooseDifficultyPanel(0, [](int) {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Listens from the opening to the destruction, so a warning or error logged at any point in
    // between fails the case.
    engine::LogCapture log;
    BasePanel* panel = c.open(*ui);
    ASSERT_TRUE(panel);
    engine::Ref<BasePanel> ref(panel);
    EXPECT_TRUE(panel->IsPopUp());
    EXPECT_EQ(panel->GetTransform().GetParent(), &safeArea->GetTransform());
    EXPECT_EQ(panel->GetTransform().GetSiblingIndex(), static_cast<int>(safeArea->GetTransform().ChildCount()) - 1)
        << "the last child: in front of everything in the safe area";
    ASSERT_EQ(ui->Panels.size(), 1u);
    EXPECT_EQ(ui->Panels.back().Get(), panel);
    Settle();
    ui->CloseTopPanel();
    // 0.5 s after closing the panel is still on the stack, and at 0.7 s it has left it, so the
    // fade has to end between the two.
    harness.StepSeconds(0.5);
    EXPECT_TRUE(ui->IsSomePanelOpened()) << "still fading";
    harness.StepSeconds(0.2);
    EXPECT_FALSE(ui->IsSomePanelOpened());
    // Leaving the stack and being destroyed are checked apart: the object is only required to be
    // gone one frame later.
    harness.StepFrame();
    EXPECT_FALSE(ref) << "destroyed";
    for (const engine::LogEntry& entry : log.Entries()) {
      EXPECT_EQ(entry.level, engine::LogLevel::INFO) << entry.text;
    }
  }
}

// The first panel stays open throughout, so the delayed one shows as the count going from 1 to 2.
// The checks at 1.95 s and 2.05 s enclose the two-second delay.
TEST_F(DialogsTest, RateUsOpensInTheSameFrameWithoutADelayAndAfterItOtherwise) {
  ui->ShowRateUsPopupPanel(0);
  ASSERT_EQ(ui->Panels.size(), 1u);
  EXPECT_TRUE(dynamic_cast<RateUsPanel*>(ui->Panels[0].Get()));

  ui->ShowRateUsPopupPanel(2);
  harness.StepSeconds(1.95);
  EXPECT_EQ(ui->Panels.size(), 1u) << "not before two seconds";
  harness.StepSeconds(0.1);
  ASSERT_EQ(ui->Panels.size(), 2u);
  EXPECT_TRUE(dynamic_cast<RateUsPanel*>(ui->Panels[1].Get()));
}

TEST_F(DialogsTest, InfoPanelShowsItsTextAndItsButtonClosesIt) {
  InfoPanel* panel = ui->ShowNoInternetPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->InfoLabel->GetText(), "No internet connection. Check your connection and try again.");
  Settle();
  EXPECT_EQ(panel->InfoLabel->GetText(), "No internet connection. Check your connection and try again.")
      << "the label's own translation leaves the text alone";
  TapButton(panel->CloseButton.Get());
  EXPECT_TRUE(panel->IsClosing);
  Settle();
  EXPECT_FALSE(ui->IsSomePanelOpened());
}

TEST_F(DialogsTest, WaitForAdCancelsOnceFromItsButtonAndNeverWhenTheAdsManagerClosesIt) {
  // Both panels share this counter. It must still be 1 at the end, which shows that the second one
  // added nothing.
  int cancels = 0;
  WaitForAdUI* byPlayer = ui->ShowNoAdsPanel([&] { ++cancels; });
  ASSERT_TRUE(byPlayer);
  Settle();
  TapButton(byPlayer->CloseButton.Get());
  EXPECT_EQ(cancels, 1);
  // Calls the handler directly, so the result depends on the handler's own guard and not on
  // whether a fading button still takes taps.
  byPlayer->OnCloseButtonClick();
  EXPECT_EQ(cancels, 1) << "a second press while it fades cancels nothing more";
  Settle();
  EXPECT_FALSE(ui->IsSomePanelOpened());

  WaitForAdUI* byAds = ui->ShowNoAdsPanel([&] { ++cancels; });
  ASSERT_TRUE(byAds);
  // Closes the panel without its button, as code outside it would; the click that follows must
  // then count for nothing.
  byAds->Close();  // the wait ended
  byAds->OnCloseButtonClick();
  Settle();
  EXPECT_EQ(cancels, 1) << "an ended wait is not cancelled";
  EXPECT_FALSE(ui->IsSomePanelOpened());
}

class RateUsTest : public DialogFixture {
 protected:
  // With a delay of 0 the panel is on the stack when the call returns, so the last entry is the
  // new one, even above panels left open earlier. Gives null when the stack is empty or its top is
  // of another type, so callers assert on it.
  RateUsPanel* Open() {
    ui->ShowRateUsPopupPanel(0);
    return ui->Panels.empty() ? nullptr : dynamic_cast<RateUsPanel*>(ui->Panels.back().Get());
  }
  // One flag per star, in the order of `StarFills`, which lets a test compare the whole row at
  // once.
  static std::vector<bool> Fills(const RateUsPanel& panel) {
    std::vector<bool> lit;
    for (const auto& fill : panel.StarFills) lit.push_back(fill->IsActiveSelf());
    return lit;
  }
};

TEST_F(RateUsTest, StarsFillUpToTheChosenOneAndEnableRating) {
  RateUsPanel* panel = Open();
  ASSERT_TRUE(panel);
  ASSERT_EQ(panel->StarButtons.size(), 5u);
  ASSERT_EQ(panel->StarFills.size(), 5u);
  EXPECT_FALSE(panel->RateButton->Interactable());
  Settle();
  struct Step {
    // Counts from 0, while `Stars` counts from 1: tapping star 2 lights fills 0 to 2 and gives 3
    // stars.
    int star;
    std::vector<bool> fills;
  };
  // The choice goes to 3 stars, down to 1 and up to 5. The step down shows that fills are also
  // switched off, not just added.
  for (const Step& step : {Step{2, {true, true, true, false, false}}, Step{0, {true, false, false, false, false}},
                           Step{4, {true, true, true, true, true}}}) {
    SCOPED_TRACE(step.star);
    TapButton(panel->StarButtons[step.star].Get());
    EXPECT_EQ(Fills(*panel), step.fills);
    EXPECT_EQ(panel->Stars, step.star + 1);
    EXPECT_TRUE(panel->RateButton->Interactable());
  }
}

TEST_F(RateUsTest, RatingHandsTheStarsToTheGameAndOnlyFiveOpenTheStore) {
  for (int stars : {4, 5}) {
    SCOPED_TRACE(stars);
    opened.clear();
    RateUsPanel* panel = Open();
    ASSERT_TRUE(panel);
    Settle();
    // The log keeps growing over both rounds: in the second, `before` already holds the 4 and the
    // expected list adds the 5. Comparing whole lists also catches a second report.
    const std::vector<int> before = RateUsEvents();
    TapButton(panel->StarButtons[stars - 1].Get());
    TapButton(panel->RateButton.Get());
    // The direct call gets past the button, so the panel itself must ignore a repeated rating.
    panel->OnRateButtonClick();  // again, while it fades
    std::vector<int> expected = before;
    expected.push_back(stars);
    EXPECT_EQ(RateUsEvents(), expected) << "reported once";
    EXPECT_TRUE(ConfigManager::Instance().GetRateGame()) << "marked rated";
    EXPECT_EQ(opened.size(), stars == 5 ? 1u : 0u);
    if (stars == 5) {
      EXPECT_NE(opened[0].find(engine::ApplicationIdentifier()), std::string::npos) << opened[0];
    }
    Settle();
    EXPECT_FALSE(ui->IsSomePanelOpened());
  }
}

TEST_F(RateUsTest, ClosingReportsZeroOnceAndRatesNothing) {
  RateUsPanel* panel = Open();
  ASSERT_TRUE(panel);
  Settle();
  // Chooses four stars first, so the reported 0 shows that closing drops the choice instead of
  // sending it.
  TapButton(panel->StarButtons[3].Get());
  TapButton(panel->CloseButton.Get());
  panel->OnCloseButtonClick();
  EXPECT_EQ(RateUsEvents(), std::vector<int>{0}) << "a rating of 0, once";
  EXPECT_FALSE(ConfigManager::Instance().GetRateGame());
  EXPECT_TRUE(opened.empty());
}

TEST_F(RateUsTest, OpeningRecordsTheMomentOnlyForAPlayerWhoHasNotRatedAndSolvedEnough) {
  ConfigManager& config = ConfigManager::Instance();
  ASSERT_TRUE(config.General);
  // The cases depend on this count: with 0 puzzles solved, a threshold of 0 is met and a threshold
  // of 1 is not.
  ASSERT_EQ(Game::Instance().NumSolvedPuzzles(), 0);
  struct Case {
    const char* name;
    bool rated;
    uint16_t solvedFirst;  // the settings' numSolvedPzRateUsShowFirstTime
    bool recorded;
  };
  for (const Case& c : {Case{"not rated, enough solved", false, 0, true}, Case{"too few solved", false, 1, false},
                        Case{"rated", true, 0, false}}) {
    SCOPED_TRACE(c.name);
    // Both stored marks are removed first, so a time or rating from an earlier case cannot decide
    // this one. The rated case then sets its mark again before opening.
    Store().Delete(ConfigManager::RATE_GAME_TIME);
    Store().Delete(ConfigManager::RATE_GAME);
    if (c.rated) config.SetRateGame();
    config.General->numSolvedPzRateUsShowFirstTime = c.solvedFirst;
    // Panels are not closed between cases, so the stack grows and Open returns the newest.
    ASSERT_TRUE(Open());
    EXPECT_EQ(Store().Has(ConfigManager::RATE_GAME_TIME), c.recorded);
    if (c.recorded) {
      EXPECT_NE(config.GetRateGameTime(), ConfigManager::DateTime::min());
    }
  }
}

class DownloadTest : public DialogFixture {
 protected:
  // The base set-up has to run first because it provides `ui`. If the assertion fails, the test
  // body is not run, so the tests can use `panel` without checking it.
  void SetUp() override {
    DialogFixture::SetUp();
    panel = ui->ShowDownloadPopupPanel("pack_9");  // a pack whose art is not on the device
    ASSERT_TRUE(panel);
    Settle();
  }
  // A missing part counts as hidden. Only the object's own active flag is read, not those of its
  // parents.
  bool Shown(const engine::Component* part) const { return part && part->GetGameObject().IsActiveSelf(); }
  // Asking and Downloading demand opposite states of the same six parts, so a panel that has
  // switched only some of them satisfies neither.
  bool Asking() const {
    return Shown(panel->QuestionLabel.Get()) && Shown(panel->YesButton.Get()) && Shown(panel->NoButton.Get()) &&
           !Shown(panel->StopDownloadButton.Get()) && !Shown(panel->DownloadSlider.Get()) &&
           !Shown(panel->PercentageLabel.Get());
  }
  bool Downloading() const {
    return !Shown(panel->QuestionLabel.Get()) && !Shown(panel->YesButton.Get()) && !Shown(panel->NoButton.Get()) &&
           Shown(panel->StopDownloadButton.Get()) && Shown(panel->DownloadSlider.Get()) &&
           Shown(panel->PercentageLabel.Get());
  }
  // The event the panel listens to while it downloads. Tests raise it to imitate progress without
  // a transfer, and ask it for subscribers to see whether the panel has let go.
  engine::Event<float>& Progress() {
    return AssetsManager::Instance().GetAssetBundlesDownloadHandler()->DownloadProgressEvent;
  }

  DownloadBundlesPanel* panel = nullptr;
};

TEST_F(DownloadTest, OpensAskingForThePackWithItsLocalizedTitle) {
  EXPECT_EQ(panel->PackUID, "pack_9");
  EXPECT_EQ(panel->PackNameLabel->GetText(), "New pictures");
  EXPECT_TRUE(Asking());
}

TEST_F(DownloadTest, WithoutAConnectionTheNoInternetMessageOpensOverTheQuestion) {
  TapButton(panel->YesButton.Get());  // offline: the connection check answers no at once
  // The question panel keeps index 0 and the message lands on top of it at index 1.
  ASSERT_EQ(ui->Panels.size(), 2u);
  auto* info = dynamic_cast<InfoPanel*>(ui->Panels[1].Get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->InfoLabel->GetText(), LocaleManager::Instance().Get("SID_NO_INTERNET"));
  EXPECT_TRUE(Asking()) << "the question stays for another try";
  EXPECT_FALSE(panel->IsClosing);
}

TEST_F(DownloadTest, ProgressShowsTheTruncatedPercentageAndMovesTheSlider) {
  // Enters where a positive connection check would lead; through the Yes button, the offline check
  // would answer no.
  panel->DownloadAfterPing(true);
  EXPECT_TRUE(Downloading());
  EXPECT_EQ(panel->PercentageLabel->GetText(), "Downloading 0") << "a percentage from the start";
  struct Case {
    float progress;
    const char* text;
    float slider;
  };
  // The percentage is cut, not rounded: 0.427 gives 42 and 0.999 gives 99, so 100 appears only
  // when everything has arrived. A value above 1, such as 1.7, is held at 100 and at the slider's
  // end.
  for (const Case& c :
       {Case{0, "Downloading 0", 0}, Case{0.427f, "Downloading 42", 0.427f}, Case{0.999f, "Downloading 99", 0.999f},
        Case{1, "Downloading 100", 1}, Case{1.7f, "Downloading 100", 1}}) {
    SCOPED_TRACE(c.progress);
    Progress()(c.progress);  // as the assets manager's download handler reports it
    EXPECT_EQ(panel->PercentageLabel->GetText(), c.text);
    EXPECT_FLOAT_EQ(panel->DownloadSlider->Value(), c.slider);
  }
  // Called by hand because no completion comes while offline. The subscription is checked before
  // Settle, so it must end with the completion itself and not with the panel's destruction.
  panel->OnDownloadComplete();
  EXPECT_FALSE(Progress().HasSubscribers()) << "unsubscribed on completion";
  EXPECT_TRUE(panel->IsClosing);
  Settle();
  EXPECT_FALSE(ui->IsSomePanelOpened());
}

TEST_F(DownloadTest, AFailedTransferKeepsDownloadingUntilThePlayerStops) {
  engine::Ref<DownloadBundlesPanel> ref(panel);
  panel->DownloadAfterPing(true);  // offline: the transfer fails and no completion comes
  // Gives the failed transfer time to have an effect; the panel must neither close nor return to
  // the question by itself.
  harness.StepSeconds(2);
  EXPECT_TRUE(Downloading());
  EXPECT_FALSE(panel->IsClosing);
  TapButton(panel->StopDownloadButton.Get());
  EXPECT_TRUE(panel->IsClosing);
  Settle();
  EXPECT_FALSE(ref);
  // Checked after the panel is gone: here the player stopped the download, so no completion could
  // have ended the subscription.
  EXPECT_FALSE(Progress().HasSubscribers()) << "unsubscribed when destroyed";
}

TEST_F(DownloadTest, AnAnswerAfterTheNoButtonStartsNothing) {
  TapButton(panel->NoButton.Get());
  ASSERT_TRUE(panel->IsClosing);
  // Plays a connection check whose answer arrives while the panel is fading. Without a guard on
  // `IsClosing`, the panel would switch to its download view and subscribe.
  panel->DownloadAfterPing(true);
  EXPECT_TRUE(Asking());
  EXPECT_FALSE(Progress().HasSubscribers());
  panel->OnYesClick();
  // The one entry is the closing panel itself, still fading. Had the check run, its offline answer
  // would have put a message on top and made it 2.
  EXPECT_EQ(ui->Panels.size(), 1u) << "no connection check from a closing panel";
}

}  // namespace
}  // namespace game
