// The rewarded-ad request with the shipped dialogs: the waiting panel opens and its own close button
// cancels, the time-out closes it and opens the info panel with the "no ads" text, and without a
// connection the info panel says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "services/ad_mediation.h"
#include "services/ads_manager.h"
#include "services/test_ad_network.h"
#include "ui/info_panel.h"
#include "ui/ui_manager.h"
#include "ui/wait_for_ad_ui.h"

namespace game {
namespace {

// Answers a frame later, so ShowAd returns before any dialog opens. The arguments are copied into
// the coroutine, which is still suspended when the caller has gone on.
engine::Routine AnswerConnection(bool hasInternet, std::function<void(bool)> answer) {
  co_await engine::NextFrame{};
  answer(hasInternet);
}

// Uses the real panel functions and leaves AdsPanels as it is, so the dialogs go through
// UIManager. What the player sees is read from its list of panels.
class AdsWithDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject& canvasObject = harness.GetEngine().CreateObject("MainCanvas");
    canvasObject.SetTag(UIManager::kMainCanvasTag);
    canvasObject.AddComponent<engine::Canvas>();
    AssetsManager& assets = AssetsManager::Instance();
    // Loading the assets takes a number of frames and is finished here, before any request. A
    // fatal failure in SetUp makes the framework skip the test body.
    const engine::RoutineHandle start = assets.StartRoutine(assets.InitializeRoutine());
    ASSERT_TRUE(harness.StepUntil([&] { return !assets.IsRoutineRunning(start); }, 600));
    // With a fill rate of 0 no ad ever loads, so each request ends in a cancel, a time-out or the
    // lack of a connection.
    harness.GetEngine().Service<engine::AdMediationService>().Use(
        std::make_unique<engine::TestAdNetwork>(harness.GetEngine(), engine::TestAdNetwork::Settings{.fillRate = 0}));
    AdsManager& ads = AdsManager::Instance();
    ads.ConnectionCheck = [this](std::function<void(bool)> answer) {
      return AnswerConnection(hasInternet, std::move(answer));
    };
    // Unlike a real caller, the fixture stays subscribed after the first report, so a second
    // outcome for the same request would be seen.
    ads.Subscribe([this](bool, const std::shared_ptr<PrismoraInfo>&) { outcomes.push_back("finish"); },
                  [this] { outcomes.push_back("cancel"); }, true);
  }
  template <typename Panel>
  Panel* Open() {
    // Returns the first panel of the wanted type, or null when there is none. An entry whose panel
    // is gone gives a null pointer, and dynamic_cast of null is null, so it is passed over.
    for (const auto& panel : UIManager::Instance().Panels) {
      if (auto* typed = dynamic_cast<Panel*>(panel.Get())) return typed;
    }
    return nullptr;
  }

  engine::HeadlessHarness harness;
  bool hasInternet = true;
  std::vector<std::string> outcomes;
};

TEST_F(AdsWithDialogsTest, TheWaitingPanelsCloseButtonCancelsTheRequest) {
  AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::NESTED, nullptr);
  // Three seconds is well inside the 15 s wait, so the panel is open and the request still
  // pending.
  harness.StepSeconds(3);
  WaitForAdUI* waiting = Open<WaitForAdUI>();
  ASSERT_NE(waiting, nullptr);
  EXPECT_EQ(AdsManager::Instance().WaitForAdUI.Get(), waiting);
  waiting->CloseButton->Press();
  EXPECT_EQ(outcomes, (std::vector<std::string>{"cancel"}));
  // The reference is cleared at once, within the press, although the panel itself may still be
  // fading out.
  EXPECT_EQ(AdsManager::Instance().WaitForAdUI, nullptr);
  // Long enough for both the closing fade and the time-out that would have come at 15 s.
  harness.StepSeconds(20);
  EXPECT_EQ(Open<WaitForAdUI>(), nullptr) << "the panel closed itself";
  EXPECT_EQ(Open<InfoPanel>(), nullptr) << "no time-out after a cancel";
  EXPECT_EQ(outcomes, (std::vector<std::string>{"cancel"}));
}

TEST_F(AdsWithDialogsTest, TheTimeOutClosesTheWaitingPanelAndSaysThereAreNoAds) {
  AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::HINT, nullptr);
  // Covers the 15 s wait plus the frame of the connection answer. The outcome is checked before
  // the fade, since the caller does not wait for it.
  harness.StepSeconds(16);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"cancel"}));
  harness.StepSeconds(1);  // the waiting panel's closing fade
  EXPECT_EQ(Open<WaitForAdUI>(), nullptr);
  InfoPanel* info = Open<InfoPanel>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->InfoLabel->GetText(), LocaleManager::Instance().Get("SID_NO_ADS"));
}

TEST_F(AdsWithDialogsTest, WithoutAConnectionTheInfoPanelSaysSo) {
  hasInternet = false;
  AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::HINT, nullptr);
  // A few frames are enough, because without a connection there is no wait to sit through.
  harness.StepFrames(3);
  EXPECT_EQ(outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(Open<WaitForAdUI>(), nullptr);
  InfoPanel* info = Open<InfoPanel>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->InfoLabel->GetText(), LocaleManager::Instance().Get("SID_NO_INTERNET"));
}

}  // namespace
}  // namespace game
