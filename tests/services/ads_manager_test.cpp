// The rewarded-ad request against the test ad network, on the fixed clock: each row of the failure
// table (what the player sees, the one outcome the caller gets, the analytics events), the wait's polls,
// the load retries and the test ad itself.
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "engine/log/log_capture.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "services/ad_mediation.h"
#include "services/ad_network_comp.h"
#include "services/ads_panels.h"
#include "services/test_ad_network.h"
#include "services_support.h"
#include "ui/base_panel.h"

using engine::TestAdNetwork;
using game::AdsManager;
using game::AdsPanels;
using game::PrismoraInfo;
using services_test::EventsNamed;

namespace {

// The waiting panel as the panel manager's would be: its close button calls back, Close() closes it.
class FakeWaitingPanel : public game::BasePanel {
 public:
  // Filled by the stub of ShowWaitingPanel in SetUp with the callback the request passes in. It
  // may be empty, so PressClose tests it before the call.
  std::function<void()> onClose;
  // Set on both ways of closing, by the code under test through Close() and by the player through
  // PressClose(). The tests that expect the request to close the panel itself therefore do not
  // press anything.
  bool closed = false;
  void Close() override { closed = true; }
  // The player presses the panel's close button: the panel closes itself and reports.
  void PressClose() {
    // The flag is set before the callback runs, so whatever the callback does it finds the panel
    // already closed. A further Close() from there changes nothing.
    closed = true;
    if (onClose) onClose();
  }
};

// The answer comes one frame after the check starts, which gives the tests a moment in which a
// request is still being checked and is why they step frames after asking. Both parameters are
// taken by value because the coroutine is still suspended after the call that made it has
// returned. The connection state is thus fixed when the check starts, not when it answers.
engine::Routine AnswerConnection(bool hasInternet, std::function<void(bool)> answer) {
  co_await engine::NextFrame{};
  answer(hasInternet);
}

// A caller of the request (the hint button, say): it subscribes before asking and unsubscribes on its
// first report, and notes every report it gets.
struct Caller {
  // Holds each report in order of arrival. Comparing it with a one-element vector checks both
  // which outcome came and that no second one followed.
  std::vector<std::string> outcomes;
  // The info object that came with the last finish report. A cancel carries none and leaves this
  // as it was.
  std::shared_ptr<PrismoraInfo> reportedInfo;

  // Each call builds a new closure of the same type, and only the captured pointer tells one
  // Caller from another. The pointer is raw, so a Caller has to stay alive and at its address
  // while it is subscribed.
  auto FinishHandler() {
    return [this](bool finished, std::shared_ptr<PrismoraInfo> info) { OnFinish(finished, std::move(info)); };
  }
  auto CancelHandler() {
    return [this] { OnCancel(); };
  }
  // Unsubscribing passes freshly made handlers, not the objects that were subscribed, so the
  // manager has to recognise the pair by what it captures.
  void Subscribe(bool on) { AdsManager::Instance().Subscribe(FinishHandler(), CancelHandler(), on); }
  // Unsubscribes while the manager is still delivering the report, so every test with a Caller
  // also checks that the list of subscribers may change during delivery.
  void OnFinish(bool finished, std::shared_ptr<PrismoraInfo> info) {
    outcomes.push_back(finished ? "finish(true)" : "finish(false)");
    reportedInfo = std::move(info);
    Subscribe(false);
  }
  void OnCancel() {
    outcomes.push_back("cancel");
    Subscribe(false);
  }
  // Subscribing comes before ShowAd, so an outcome reported at any point of the request, however
  // early, would be noted.
  void Ask(std::string_view type, std::string_view placement, std::shared_ptr<PrismoraInfo> info = nullptr) {
    Subscribe(true);
    AdsManager::Instance().ShowAd(type, placement, std::move(info));
  }
};

// The managers are made in Start and not in SetUp because each test chooses its own network
// settings, and these have to be in place before AdsManager is first used. A test calls Start
// once, before anything else that touches the ads.
class AdsRequestTest : public ::testing::Test {
 protected:
  // Sets the test network (before the ads manager exists) and makes the managers.
  void Start(TestAdNetwork::Settings settings) {
    // The service takes ownership through Use, so the raw pointer is taken first. After the move
    // the local unique_ptr is empty and can no longer supply it.
    auto owned = std::make_unique<TestAdNetwork>(harness.GetEngine(), settings);
    network = owned.get();
    harness.GetEngine().Service<engine::AdMediationService>().Use(std::move(owned));
    services_test::CreateAnalyticsManager(harness.GetEngine());
    AdsManager& ads = AdsManager::Instance();
    // The lambda reads hasInternet when a check starts, so a test may change the flag after Start
    // and the next request sees the new value.
    ads.ConnectionCheck = [this](std::function<void(bool)> answer) {
      return AnswerConnection(hasInternet, std::move(answer));
    };
  }
  void SetUp() override {
    // The panel functions live in one shared object reached through Current(). The copy is taken
    // before the stubs go in, so TearDown can put back what was there.
    saved = AdsPanels::Current();
    // Stands in for the panel manager: it notes that the player saw the panel, makes a fake one
    // and keeps the close callback on it so a test can press close later.
    AdsPanels::Current().ShowWaitingPanel = [this](std::function<void()> onClose) -> game::BasePanel* {
      seen.push_back("waiting panel");
      // The panel is a component of an engine object, so it belongs to the engine and the fixture
      // only refers to it.
      auto& panel = harness.GetEngine().CreateObject("WaitForAdUI").AddComponent<FakeWaitingPanel>();
      panel.onClose = std::move(onClose);
      waitingPanel = &panel;
      return &panel;
    };
    AdsPanels::Current().ShowNoInternetPanel = [this] { seen.push_back("no internet"); };
    AdsPanels::Current().ShowInfoPanel = [this](const std::string& text) { seen.push_back("info: " + text); };
  }
  // The stubs capture this fixture. Left in place, they would point to a destroyed object when the
  // next test opened a panel.
  void TearDown() override { AdsPanels::Current() = saved; }

  // The ad network has had its first load done (`load` seconds of the settings) and more.
  void StepUntilReady() {
    // The limit of 6000 makes a network that does not fill fail the assertion instead of looping
    // for good.
    ASSERT_TRUE(harness.StepUntil([&] { return network->IsRewardedAdReady(game::AdNetworkComp::RewardedID); }, 6000));
  }
  // Watches the ad on screen to its end and closes it.
  void WatchToTheEnd() {
    // A fatal assertion in a helper leaves only the helper. The test goes on, and its own checks
    // of the outcome then fail too.
    ASSERT_TRUE(network->IsShowing());
    // The extra 0.1 s carries the clock past the reward: an ad of 5 s is closed at 5.1 s. The
    // length is read back from the network because several tests leave it at its default.
    harness.StepSeconds(network->GetSettings().adSeconds + 0.1);
    network->Close();
    harness.StepFrame();
  }
  // Has the same "info: " prefix as the ShowInfoPanel stub, so it can be compared with an entry of
  // seen. The text comes from the locale, which keeps the tests independent of its wording.
  std::string NoAdsText() { return "info: " + game::LocaleManager::Instance().Get("SID_NO_ADS"); }

  // Declared first and so destroyed last, after the members below that refer to objects of its
  // engine.
  engine::HeadlessHarness harness;
  // Not owned, and null until Start has run.
  TestAdNetwork* network = nullptr;
  bool hasInternet = true;
  AdsPanels saved;
  std::vector<std::string> seen;  // the panels the player saw
  // Stays empty until a request opens the waiting panel, so testing it also tells whether the wait
  // began.
  engine::Ref<FakeWaitingPanel> waitingPanel;
  Caller caller;
};

TEST_F(AdsRequestTest, NoConnectionAndNoAdShowsNoInternetAndCancels) {
  Start({.fillRate = 0});
  hasInternet = false;
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  // Twenty seconds goes past the 15 s limit of the wait, so a wait started by mistake would show
  // up as a second panel or a second cancel.
  harness.StepSeconds(20);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"no internet"}));
  const auto available = EventsNamed(harness, "video_ads_available");
  ASSERT_EQ(available.size(), 1u);
  // Comparing the dumped text checks the order of the keys as well as the values, and that the
  // connection is written as the number 0 and not as false.
  EXPECT_EQ(available[0].parameters.dump(),
            R"({"ad_type":"rewarded","placement":"hint","result":"not_available","connection":0})");
  // The loading event reports how a wait ended. Without a connection no wait begins, so there is
  // nothing to report.
  EXPECT_TRUE(EventsNamed(harness, "video_ads_loading").empty());
}

TEST_F(AdsRequestTest, NoAdWithinFifteenSecondsTimesOutWithTheNoAdsText) {
  Start({.fillRate = 0, .loadSeconds = 0.5});  // no fill, ever
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepFrames(2);  // the connection answer
  ASSERT_EQ(seen, (std::vector<std::string>{"waiting panel"}));
  // The two steps bracket the limit: 14.9 s after the answer the request is still open, and 0.2 s
  // later, at 15.1 s, it has ended.
  harness.StepSeconds(14.9);
  EXPECT_TRUE(caller.outcomes.empty()) << "the wait ends at 15 s, not before";
  EXPECT_FALSE(waitingPanel->closed);
  harness.StepSeconds(0.2);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_TRUE(waitingPanel->closed);
  EXPECT_EQ(seen, (std::vector<std::string>{"waiting panel", NoAdsText()}));
  // The analytics record of the request is dropped with the request, so nothing of it is carried
  // into the next one.
  EXPECT_EQ(AdsManager::Instance().RequestAnalytics, nullptr);
  ASSERT_EQ(EventsNamed(harness, "video_ads_loading").size(), 1u);
  EXPECT_EQ(EventsNamed(harness, "video_ads_loading")[0].parameters.dump(), R"({"result":"timeout"})");
  EXPECT_EQ(EventsNamed(harness, "video_ads_available")[0].parameters["result"], "not_available");
  EXPECT_EQ(EventsNamed(harness, "video_ads_available")[0].parameters["connection"], 1);
}

TEST_F(AdsRequestTest, ClosingTheWaitingPanelAtSevenSecondsCancelsOnceAndNoAdShowsLater) {
  Start({.fillRate = 1, .loadSeconds = 10});  // ready at 10 s, after the player gave up
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepFrames(2);
  harness.StepSeconds(7);
  ASSERT_TRUE(waitingPanel);
  // No frame is stepped between the press and the check below, so the cancel has to come from
  // within the close callback itself.
  waitingPanel->PressClose();
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  // Brings the time to about 19 s, beyond both the load at 10 s and the time-out at 15 s. Neither
  // may revive the request or report a second time.
  harness.StepSeconds(12);
  EXPECT_TRUE(network->IsRewardedAdReady(game::AdNetworkComp::RewardedID)) << "the ad came, and stays unshown";
  EXPECT_FALSE(network->IsShowing());
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"waiting panel"}));
  EXPECT_EQ(EventsNamed(harness, "video_ads_loading")[0].parameters.dump(), R"({"result":"cancelled"})");
  EXPECT_TRUE(EventsNamed(harness, "video_ads_started").empty());
}

// The caller ends its request before the ad starts (the puzzle was solved): during the connection check or
// the wait, the request ends with one cancel, the waiting panel closes and no ad shows later; an ad on
// screen is left to finish.
TEST_F(AdsRequestTest, ACancelledPendingRequestShowsNoAdAndAnAdOnScreenIsLeftToFinish) {
  Start({.fillRate = 1, .loadSeconds = 10});
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  // No frame has passed since Ask, so the connection routine is still waiting to answer. It
  // answers on the next frame, when the request it belongs to has already ended.
  EXPECT_TRUE(AdsManager::Instance().CancelPendingRequest()) << "during the connection check";
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  harness.StepSeconds(1);
  EXPECT_TRUE(seen.empty()) << "the check's answer starts nothing";

  // Cleared between the phases so that each one counts only its own outcome.
  caller.outcomes.clear();
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepSeconds(2);
  ASSERT_TRUE(waitingPanel);
  EXPECT_TRUE(AdsManager::Instance().CancelPendingRequest()) << "during the wait";
  EXPECT_TRUE(waitingPanel->closed);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  // The network has now run for 1 + 2 + 12 = 15 s, past its load time of 10 s, so the ad is there
  // and only the cancel keeps it off the screen.
  harness.StepSeconds(12);
  EXPECT_TRUE(network->IsRewardedAdReady(game::AdNetworkComp::RewardedID));
  EXPECT_FALSE(network->IsShowing()) << "the loaded ad stays unshown";
  EXPECT_FALSE(AdsManager::Instance().CancelPendingRequest()) << "no request in progress";

  caller.outcomes.clear();
  // The third request uses the ad left over from the second, so it shows as soon as the connection
  // has answered and no waiting panel is needed.
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepFrames(2);
  ASSERT_TRUE(network->IsShowing());
  EXPECT_TRUE(AdsManager::Instance().IsAdShowing());
  // A refusal must leave the request as it was: the ad runs on and the caller still gets its
  // finish and no cancel.
  EXPECT_FALSE(AdsManager::Instance().CancelPendingRequest()) << "an ad on screen finishes";
  WatchToTheEnd();
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"finish(true)"}));
  EXPECT_FALSE(AdsManager::Instance().IsAdShowing());
}

TEST_F(AdsRequestTest, AnAdReadyAfterFourSecondsShowsAtTheCheckAtFourAndAHalf) {
  Start({.fillRate = 1, .loadSeconds = 4});
  const auto info = std::make_shared<PrismoraInfo>();
  // Made before the request so that the line logged when the wait finds the ad ready falls within
  // its lifetime.
  const engine::LogCapture log;
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT, info);
  const double asked = harness.GetEngine().GetClock().Time();
  ASSERT_TRUE(harness.StepUntil([&] { return network->IsShowing(); }, 600));
  const double shownAfter = harness.GetEngine().GetClock().Time() - asked;
  // The ad is loaded at 4 s but is noticed only at a poll. The lower bound rules out a show at the
  // moment of loading, and the upper one leaves about 0.1 s for the frame of the connection answer
  // and for rounding to whole frames.
  EXPECT_GT(shownAfter, 4.45);
  EXPECT_LT(shownAfter, 4.6);
  EXPECT_TRUE(waitingPanel->closed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::INFO, "rewarded Is Ready"));
  WatchToTheEnd();
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"finish(true)"}));
  // Shared pointers compare by address, so this checks that the caller gets back the very object
  // it passed in and not a copy.
  EXPECT_EQ(caller.reportedInfo, info);
  // This event describes the moment of asking and is not corrected later. That the ad did arrive
  // is told by the loading event below.
  EXPECT_EQ(EventsNamed(harness, "video_ads_available")[0].parameters["result"], "not_available");
  EXPECT_EQ(EventsNamed(harness, "video_ads_loading")[0].parameters.dump(), R"({"result":"success"})");
  EXPECT_EQ(EventsNamed(harness, "video_ads_started")[0].parameters.dump(),
            R"({"ad_type":"rewarded","placement":"hint","connection":1})");
  const auto watched = EventsNamed(harness, "video_ads_watch");
  ASSERT_EQ(watched.size(), 1u) << "the reward-then-hidden pair sends one event";
  EXPECT_EQ(watched[0].parameters.dump(),
            R"({"ad_type":"rewarded","placement":"hint","result":"watched","connection":1})");
}

TEST_F(AdsRequestTest, AnAdAlreadyLoadedShowsAtOnceEvenWithoutConnection) {
  Start({.fillRate = 1, .loadSeconds = 0});
  StepUntilReady();
  // The connection goes away only after the load. It then shows up in the events as connection 0
  // but does not stop an ad that is already there.
  hasInternet = false;
  caller.Ask(AdsManager::REWARDED, AdsManager::NESTED);
  harness.StepFrames(2);
  EXPECT_TRUE(seen.empty());
  WatchToTheEnd();
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"finish(true)"}));
  EXPECT_EQ(EventsNamed(harness, "video_ads_available")[0].parameters.dump(),
            R"({"ad_type":"rewarded","placement":"nested_pack","result":"available","connection":0})");
  EXPECT_EQ(EventsNamed(harness, "video_ads_started").size(), 1u);
  EXPECT_EQ(EventsNamed(harness, "video_ads_watch")[0].parameters["result"], "watched");
  EXPECT_TRUE(EventsNamed(harness, "video_ads_loading").empty());
  // The next ad starts loading as soon as this one closed.
  StepUntilReady();
}

TEST_F(AdsRequestTest, AnAdClosedBeforeTheRewardFinishesWithoutIt) {
  Start({.fillRate = 1, .loadSeconds = 0, .adSeconds = 5});
  StepUntilReady();
  const auto info = std::make_shared<PrismoraInfo>();
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT, info);
  harness.StepFrames(2);
  ASSERT_TRUE(network->IsShowing());
  // Two of the five seconds have passed, so the reward is not yet earned. Once an ad has been on
  // screen the caller gets a finish with false, while a cancel is kept for requests whose ad did
  // not show.
  harness.StepSeconds(2);
  network->Close();
  // A whole second, not one frame, so that a late second report would also be caught.
  harness.StepSeconds(1);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"finish(false)"}));
  EXPECT_EQ(caller.reportedInfo, info);
  const auto watched = EventsNamed(harness, "video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0].parameters["result"], "canceled");
}

TEST_F(AdsRequestTest, ADisplayFailureEndsTheRequestWithACancel) {
  Start({.fillRate = 1, .loadSeconds = 0, .failDisplayRate = 1});
  StepUntilReady();
  const engine::LogCapture log;
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepFrames(3);
  EXPECT_FALSE(network->IsShowing());
  EXPECT_TRUE(seen.empty()) << "the player sees nothing";
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::WARNING, game::AdNetworkComp::kDisplayFailedWarning));
  // The started event goes out when the show is attempted, so it is present even though the ad
  // failed to display. There is no watch event to match it.
  EXPECT_EQ(EventsNamed(harness, "video_ads_started").size(), 1u);
  EXPECT_TRUE(EventsNamed(harness, "video_ads_watch").empty());
  StepUntilReady();  // the next load started at once
}

TEST_F(AdsRequestTest, FailedLoadsAreRetriedEveryThreeSeconds) {
  Start({.fillRate = 0, .loadSeconds = 0});
  const engine::LogCapture log;
  // No request is made here: the retries run without a caller. Loads take no time in this test, so
  // the gaps are the retry delay alone, and 9.5 s falls between the fourth failure and the one due
  // at 12 s.
  harness.StepSeconds(9.5);  // failures at about 0, 3, 6 and 9 s
  EXPECT_EQ(log.Count(engine::LogLevel::WARNING, game::AdNetworkComp::kLoadFailedWarning), 4u);
}

TEST_F(AdsRequestTest, ATypeOtherThanRewardedCancelsOnTheConnectionAnswerWithoutAnalytics) {
  Start({.fillRate = 1, .loadSeconds = 0});
  // An ad is ready before the request, so the cancel can only come from the type.
  StepUntilReady();
  caller.Ask("interstitial", AdsManager::HINT);
  EXPECT_TRUE(caller.outcomes.empty()) << "the cancel waits for the connection check";
  harness.StepFrames(2);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_FALSE(network->IsShowing());
  EXPECT_TRUE(services_test::ReadEvents(harness).empty());
}

TEST_F(AdsRequestTest, TheOnPauseAdShowsWithoutSubscribersAndOnlyAnalyticsRecordsIt) {
  Start({.fillRate = 1, .loadSeconds = 0});
  StepUntilReady();
  // Nobody has subscribed, so the manager has to run a whole ad with no handler to call.
  AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::ON_PAUSE, nullptr);
  harness.StepFrames(2);
  WatchToTheEnd();
  const auto watched = EventsNamed(harness, "video_ads_watch");
  ASSERT_EQ(watched.size(), 1u);
  EXPECT_EQ(watched[0].parameters["placement"], "on_pause");
}

TEST_F(AdsRequestTest, TheProbeOfThePuzzleScreenSendsNothing) {
  Start({.fillRate = 1, .loadSeconds = 0});
  // No frame has been stepped since Start, so even a load of zero seconds is not done yet.
  EXPECT_FALSE(AdsManager::Instance().AdIsReady("rewarded", "hint", true, false));
  StepUntilReady();
  EXPECT_TRUE(AdsManager::Instance().AdIsReady("rewarded", "hint", true, false));
  // An ad is loaded and the last argument is true here, yet the answer is no and the event log
  // stays empty, because the type is not rewarded.
  EXPECT_FALSE(AdsManager::Instance().AdIsReady("banner", "hint", true, true));
  EXPECT_TRUE(services_test::ReadEvents(harness).empty());
}

TEST_F(AdsRequestTest, TwoCallersEachGetTheirOneOutcomeAndUnsubscribeOnlyThemselves) {
  Start({.fillRate = 1, .loadSeconds = 0});
  StepUntilReady();
  Caller other;
  // Subscribes without asking. An outcome goes to every subscriber, not only to the one whose
  // request it was, and both of them then unsubscribe during the same delivery.
  other.Subscribe(true);
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  harness.StepFrames(2);
  WatchToTheEnd();
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"finish(true)"}));
  EXPECT_EQ(other.outcomes, (std::vector<std::string>{"finish(true)"}));
  // Both are gone: a later request reaches neither.
  hasInternet = false;
  AdsManager::Instance().ShowAd(AdsManager::REWARDED, AdsManager::HINT, nullptr);
  harness.StepFrames(3);
  EXPECT_EQ(caller.outcomes.size(), 1u);
  EXPECT_EQ(other.outcomes.size(), 1u);
}

TEST_F(AdsRequestTest, TheRealConnectionCheckAnswersNoWhenOffline) {
  Start({.fillRate = 0});
  AdsManager::Instance().ConnectionCheck = nullptr;  // ServerManager::Ping
  // The offline switch is static and outlives the test, so it is set back right after the wait and
  // before the checks.
  game::ServerManager::SetOffline(true);
  caller.Ask(AdsManager::REWARDED, AdsManager::HINT);
  // The result is not looked at. If the limit runs out, outcomes is empty and the comparison below
  // fails.
  harness.StepUntil([&] { return !caller.outcomes.empty(); }, 600);
  game::ServerManager::SetOffline(false);
  EXPECT_EQ(caller.outcomes, (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"no internet"}));
}

// ---- the test ad network ----

TEST(TestAdNetworkSettings, ParsesTheOptionStrictly) {
  const auto settings = TestAdNetwork::Settings::Parse("fill=0.8,load=2,fail-display=0");
  ASSERT_TRUE(settings) << settings.Error();
  EXPECT_DOUBLE_EQ(settings->fillRate, 0.8);
  EXPECT_DOUBLE_EQ(settings->loadSeconds, 2);
  EXPECT_DOUBLE_EQ(settings->failDisplayRate, 0);
  // The blank before "watch" is accepted, and the keys not given in one string need not appear at
  // all.
  const auto full = TestAdNetwork::Settings::Parse("length=3, watch=4,seed=7");
  ASSERT_TRUE(full) << full.Error();
  EXPECT_DOUBLE_EQ(full->adSeconds, 3);
  EXPECT_DOUBLE_EQ(full->watchSeconds, 4);
  EXPECT_EQ(full->seed, 7u);
  // Between them the rows cover a missing key or value, a number out of range, characters after a
  // number, an unknown or repeated key, a trailing comma and a seed that is not whole. The value
  // nan is listed because comparisons with it are false, so a plain test against the limits could
  // let it through.
  for (const char* bad : {"", "fill", "fill=", "fill=1.5", "fill=-0.1", "fill=0.5x", "load=-1", "fail-display=2",
                          "length=0", "speed=3", "fill=1,fill=1", "fill=1,", "seed=1.5", "load=nan"}) {
    const auto refused = TestAdNetwork::Settings::Parse(bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_FALSE(refused.Error().empty()) << bad;
  }
}

TEST(TestAdNetwork, ShowsAFullScreenOverlayWithACountdownAndRaisesRewardBeforeHidden) {
  engine::HeadlessHarness harness;
  TestAdNetwork network(harness.GetEngine(), {.fillRate = 1, .loadSeconds = 0, .adSeconds = 3});
  std::vector<std::string> events;
  // All five handlers write to one list, so the final comparison checks the order across different
  // events and not just that each was raised.
  network.Initialized.Add([&] { events.push_back("initialized"); });
  network.RewardedAdLoaded.Add([&](const std::string&) { events.push_back("loaded"); });
  network.RewardedAdDisplayed.Add([&](const std::string&) { events.push_back("displayed"); });
  network.RewardedAdReceivedReward.Add(
      [&](const std::string&, const engine::AdReward&) { events.push_back("reward"); });
  network.RewardedAdHidden.Add([&](const std::string&) { events.push_back("hidden"); });
  network.SetSdkKey("key");
  network.Initialize();
  // Initializing and loading are each given a frame, and the ad is asked for only after that.
  harness.StepFrame();
  network.LoadRewardedAd("unit");
  harness.StepFrame();
  ASSERT_TRUE(network.IsRewardedAdReady("unit"));
  network.ShowRewardedAd("unit");
  EXPECT_FALSE(network.IsRewardedAdReady("unit")) << "a shown ad is used up";
  harness.StepFrame();
  engine::GameObject* overlay = network.Overlay();
  ASSERT_NE(overlay, nullptr);
  const auto* canvas = overlay->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->SortingOrder(), TestAdNetwork::kOverlaySortingOrder);
  std::vector<std::string> texts;
  for (const engine::Text* text : overlay->GetComponentsInChildren<engine::Text>()) texts.push_back(text->GetText());
  // The texts come in the order of the overlay's children: title, countdown, label of the button.
  // The label changes once the reward is earned, which is how the player learns that closing no
  // longer costs it.
  EXPECT_EQ(texts, (std::vector<std::string>{"Test ad", "Reward in 3 s", "Close early"}));
  // Goes 0.1 s past the ad's three seconds, so the countdown has ended and the reward has been
  // raised while the overlay is still open.
  harness.StepSeconds(3.1);
  texts.clear();
  for (const engine::Text* text : overlay->GetComponentsInChildren<engine::Text>()) texts.push_back(text->GetText());
  EXPECT_EQ(texts, (std::vector<std::string>{"Test ad", "Reward earned", "Close"}));
  overlay->GetComponentInChildren<engine::Button>()->Press();
  harness.StepFrame();
  EXPECT_FALSE(network.IsShowing());
  // The overlay is gone after the close, so the pointers taken from it above must not be used from
  // here on.
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"initialized", "loaded", "displayed", "reward", "hidden"}));
}

}  // namespace
