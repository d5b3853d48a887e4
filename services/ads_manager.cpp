/*
 * Carries one rewarded-ad request at a time from ShowAd to a finish or cancel event. ShowAd stores
 * the request in RequestAnalytics and starts the connection check, whose answer in OnPingComplete
 * either shows the ad, opens the waiting panel with a polling routine, or cancels. The steps that
 * follow read the stored request, and a null there means it has already ended. adShowing_
 * separates a request that can still be cancelled from one whose ad is on screen.
 */
#include "services/ads_manager.h"

#include <algorithm>

#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "services/ad_network_comp.h"
#include "services/ads_panels.h"
#include "services/analytics_manager.h"
#include "services/metrics_comp.h"
#include "ui/base_panel.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AdsManager);

namespace {

// The analytics component, when the analytics manager exists with one.
MetricsComp* Metrics() {
  // Instance() makes the manager on first use, so existence is tested first: sending an ad event
  // must not create the analytics manager.
  if (!AnalyticsManager::Exist()) return nullptr;
  return AnalyticsManager::Instance().Metrics.Get();
}

}  // namespace

// ---- start-up ----

void AdsManager::Init() {
  AManager<AdsManager>::Init();
  InitAdNetwork();
}

void AdsManager::InitAdNetwork() {
  AdNetworkComp& network = GetGameObject().AddComponent<AdNetworkComp>();
  AdNetwork = &network;
  network.Init();
  // The first subscriber: this manager's report runs before every caller's.
  finishToken_ = network.OnFinishAdsEvent.Add(
      [this](bool finished, const std::shared_ptr<PrismoraInfo>& info) { OnFinishAds(finished, info); });
  displayFailedToken_ = network.OnDisplayFailedEvent.Add([this] { OnAdNotShown(); });
}

void AdsManager::OnDestroy() {
  AManager<AdsManager>::OnDestroy();
  // The network component may already be gone here, and its events with it; the tokens matter only
  // while it exists.
  if (AdNetworkComp* network = AdNetwork.Get()) {
    network->OnFinishAdsEvent.Remove(finishToken_);
    network->OnDisplayFailedEvent.Remove(displayFailedToken_);
  }
}

IRewardedAds& RewardedAds() { return AdsManager::Instance(); }

// ---- subscriptions ----

void AdsManager::AddSubscription(SubscriptionKey key, AdFinishCallback finish, AdCancelCallback cancel) {
  Subscription subscription{.key = std::move(key), .finishToken = {}, .cancelToken = {}};
  // Without a network the finish token stays at its default, and the caller can still be told of a
  // cancel.
  if (AdNetworkComp* network = AdNetwork.Get())
    subscription.finishToken = network->OnFinishAdsEvent.Add(std::move(finish));
  subscription.cancelToken = OnAdLoadCancelled.Add(std::move(cancel));
  subscriptions_.push_back(std::move(subscription));
}

void AdsManager::RemoveSubscription(const SubscriptionKey& key) {
  // The search runs from the back, so when one key was added twice the newest subscription goes
  // first and the older one stays. An unknown key is ignored.
  const auto it = std::find_if(subscriptions_.rbegin(), subscriptions_.rend(),
                               [&](const Subscription& subscription) { return subscription.key == key; });
  if (it == subscriptions_.rend()) return;
  if (AdNetworkComp* network = AdNetwork.Get()) network->OnFinishAdsEvent.Remove(it->finishToken);
  OnAdLoadCancelled.Remove(it->cancelToken);
  // erase needs a forward iterator, and base() of a reverse iterator points one element further
  // on. With three entries and a match at index 1, it.base() is index 2 and std::next(it).base()
  // is index 1.
  subscriptions_.erase(std::next(it).base());
}

// ---- a request ----

void AdsManager::ShowAd(std::string_view adType, std::string_view placement, std::shared_ptr<PrismoraInfo> puzzleInfo) {
  // The request is stored before the check starts, because OnPingComplete treats a missing request
  // as cancelled.
  RequestAnalytics = std::make_shared<game::AnalyticsInfo>(game::AnalyticsInfo{.Placement = std::string(placement),
                                                                               .AdType = std::string(adType),
                                                                               .HasInternet = false,
                                                                               .PuzzleInfo = std::move(puzzleInfo)});
  std::function<void(bool)> answer = [this](bool hasInternet) { OnPingComplete(hasInternet); };
  StartRoutine(ConnectionCheck ? ConnectionCheck(std::move(answer)) : ServerManager::Ping(std::move(answer)));
}

bool AdsManager::AdIsReady(std::string_view adType, std::string_view placement, bool hasInternet, bool sendAnalytic) {
  // Another type leaves before the analytics below, so no availability event is sent for it.
  if (adType != REWARDED) return false;
  AdNetworkComp* network = AdNetwork.Get();
  const bool ready = network && network->IsReady(adType);
  if (sendAnalytic) {
    if (MetricsComp* metrics = Metrics()) {
      metrics->AdAvailable(std::string(adType), ready ? "available" : "not_available", std::string(placement),
                           hasInternet);
    }
  }
  return ready;
}

void AdsManager::OnPingComplete(bool hasInternet) {
  if (!RequestAnalytics) {
    OnAdLoadCancelled.Invoke();
    return;
  }
  RequestAnalytics->HasInternet = hasInternet;
  if (AdIsReady(RequestAnalytics->AdType, RequestAnalytics->Placement, hasInternet, true)) {
    ShowRewardedAd();
    return;
  }
  if (RequestAnalytics->AdType != REWARDED) {
    OnAdLoadCancelled.Invoke();
    return;
  }
  if (hasInternet) {
    BasePanel* panel = AdsPanels::Current().ShowWaitingPanel([this] { WaitForAdCancelled(); });
    WaitForAdUI = panel;
    StartRoutine(WaitForAdLoadRoutine());
    return;
  }
  AdsPanels::Current().ShowNoInternetPanel();
  OnAdLoadCancelled.Invoke();
}

engine::Routine AdsManager::WaitForAdLoadRoutine() {
  // The request's type is read once: a routine re-reads nothing that a cancel may clear meanwhile.
  const std::string adType = RequestAnalytics ? RequestAnalytics->AdType : std::string(REWARDED);
  // Readiness is tested before each wait, so an ad that is already there costs no delay. From 15 s
  // in steps of 1.5 s, ten waits bring this to exactly 0, and an eleventh test ends the loop
  // either way.
  float remaining = AD_LOAD_TIMEOUT;
  for (;;) {
    // Fetched anew on each pass, since the component may go away while the routine is suspended.
    AdNetworkComp* network = AdNetwork.Get();
    if ((network && network->IsReady(adType)) || remaining <= 0) break;
    co_await engine::WaitForSeconds{AD_LOAD_SECONDS};
    remaining -= AD_LOAD_SECONDS;
  }
  CloseWaitingPanel();
  AdNetworkComp* network = AdNetwork.Get();
  // The loop ends both on a ready ad and on a timeout, so readiness decides here; an ad that
  // arrives with the last poll still shows.
  if (network && network->IsReady(adType)) {
    engine::Log::Info(adType + " Is Ready");
    if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("success");
    ShowRewardedAd();
    co_return;
  }
  if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("timeout");
  // Cleared before the cancel event, so a listener that starts a new request from its handler does
  // not have it wiped afterwards.
  RequestAnalytics = nullptr;
  AdsPanels::Current().ShowInfoPanel(LocaleManager::Instance().Get("SID_NO_ADS"));
  OnAdLoadCancelled.Invoke();
}

void AdsManager::WaitForAdCancelled() {
  // Stops the polling routine first; otherwise it could still show an ad after the player gave up.
  StopAllRoutines();
  RequestAnalytics = nullptr;
  WaitForAdUI = nullptr;  // the panel closes itself through the same click
  OnAdLoadCancelled.Invoke();
  if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("cancelled");
}

void AdsManager::CloseWaitingPanel() {
  if (BasePanel* panel = WaitForAdUI.Get()) panel->Close();
  WaitForAdUI = nullptr;
}

void AdsManager::ShowRewardedAd() {
  if (!RequestAnalytics) return;
  if (MetricsComp* metrics = Metrics()) {
    metrics->AdStarted(std::string(REWARDED), RequestAnalytics->Placement, RequestAnalytics->HasInternet);
  }
  AdNetworkComp* network = AdNetwork.Get();
  if (!network || !network->IsReady(RequestAnalytics->AdType)) {
    OnAdNotShown();  // the ad went between the check and the show
    return;
  }
  // Set before the call: a display failure raised inside ShowRewarded resets the flag through
  // OnAdNotShown, and setting it afterwards would leave it true with no ad on screen.
  adShowing_ = true;
  network->ShowRewarded(RequestAnalytics->PuzzleInfo);
}

void AdsManager::OnAdNotShown() {
  adShowing_ = false;
  // A display failure with no request in progress only resets the flag, so no cancel is raised for
  // it.
  if (!RequestAnalytics) return;
  RequestAnalytics = nullptr;
  OnAdLoadCancelled.Invoke();
}

void AdsManager::OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/) {
  // A watched ad reports twice. The first report sends "watched" and clears the request, so the
  // second finds none and does not count the same ad as "canceled" too.
  if (RequestAnalytics) {
    if (MetricsComp* metrics = Metrics()) {
      metrics->VideoAdWatched(RequestAnalytics->AdType, std::string(isFinished ? WATCHED : DISMISSED),
                              RequestAnalytics->Placement, RequestAnalytics->HasInternet);
    }
  }
  RequestAnalytics = nullptr;
  adShowing_ = false;
}

bool AdsManager::CancelPendingRequest() {
  // Once the ad is on screen its own finish report or display failure ends the request, so it is
  // left alone here.
  if (!RequestAnalytics || adShowing_) return false;
  StopAllRoutines();  // the connection check and the wait for a load
  CloseWaitingPanel();
  RequestAnalytics = nullptr;
  OnAdLoadCancelled.Invoke();
  return true;
}

}  // namespace game
