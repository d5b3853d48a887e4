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
  if (!AnalyticsManager::Exist()) return nullptr;
  return AnalyticsManager::Instance().MetricsComp.Get();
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
  finishToken_ = network.onFinishAdsEvent.Add(
      [this](bool finished, const std::shared_ptr<PrismoraInfo>& info) { OnFinishAds(finished, info); });
  displayFailedToken_ = network.onDisplayFailedEvent.Add([this] { OnAdNotShown(); });
}

void AdsManager::OnDestroy() {
  AManager<AdsManager>::OnDestroy();
  if (AdNetworkComp* network = AdNetwork.Get()) {
    network->onFinishAdsEvent.Remove(finishToken_);
    network->onDisplayFailedEvent.Remove(displayFailedToken_);
  }
}

// ---- subscriptions ----

void AdsManager::AddSubscription(SubscriptionKey key, AdFinishCallback finish, AdCancelCallback cancel) {
  Subscription subscription{.key = std::move(key), .finishToken = {}, .cancelToken = {}};
  if (AdNetworkComp* network = AdNetwork.Get())
    subscription.finishToken = network->onFinishAdsEvent.Add(std::move(finish));
  subscription.cancelToken = OnAdLoadCancelled.Add(std::move(cancel));
  subscriptions_.push_back(std::move(subscription));
}

void AdsManager::RemoveSubscription(const SubscriptionKey& key) {
  const auto it = std::find_if(subscriptions_.rbegin(), subscriptions_.rend(),
                               [&](const Subscription& subscription) { return subscription.key == key; });
  if (it == subscriptions_.rend()) return;
  if (AdNetworkComp* network = AdNetwork.Get()) network->onFinishAdsEvent.Remove(it->finishToken);
  OnAdLoadCancelled.Remove(it->cancelToken);
  subscriptions_.erase(std::next(it).base());
}

// ---- a request ----

void AdsManager::ShowAd(std::string_view AdType, std::string_view Placement, std::shared_ptr<PrismoraInfo> puzzleInfo) {
  AnalyticsInfo = std::make_shared<game::AnalyticsInfo>(game::AnalyticsInfo{.Placement = std::string(Placement),
                                                                            .AdType = std::string(AdType),
                                                                            .HasInternet = false,
                                                                            .PuzzleInfo = std::move(puzzleInfo)});
  std::function<void(bool)> answer = [this](bool hasInternet) { OnPingComplete(hasInternet); };
  StartRoutine(ConnectionCheck ? ConnectionCheck(std::move(answer)) : ServerManager::Ping(std::move(answer)));
}

bool AdsManager::AdIsReady(std::string_view adType, std::string_view placement, bool hasInternet, bool SendAnalytic) {
  if (adType != REWARDED) return false;
  AdNetworkComp* network = AdNetwork.Get();
  const bool ready = network && network->IsReady(adType);
  if (SendAnalytic) {
    if (MetricsComp* metrics = Metrics()) {
      metrics->AdAvailable(std::string(adType), ready ? "available" : "not_available", std::string(placement),
                           hasInternet);
    }
  }
  return ready;
}

void AdsManager::OnPingComplete(bool HasInternet) {
  if (!AnalyticsInfo) {
    OnAdLoadCancelled.Invoke();
    return;
  }
  AnalyticsInfo->HasInternet = HasInternet;
  if (AdIsReady(AnalyticsInfo->AdType, AnalyticsInfo->Placement, HasInternet, true)) {
    ShowRewardedAd();
    return;
  }
  if (AnalyticsInfo->AdType != REWARDED) {
    OnAdLoadCancelled.Invoke();
    return;
  }
  if (HasInternet) {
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
  const std::string adType = AnalyticsInfo ? AnalyticsInfo->AdType : std::string(REWARDED);
  float remaining = AD_LOAD_TIMEOUT;
  for (;;) {
    AdNetworkComp* network = AdNetwork.Get();
    if ((network && network->IsReady(adType)) || remaining <= 0) break;
    co_await engine::WaitForSeconds{AD_LOAD_SECONDS};
    remaining -= AD_LOAD_SECONDS;
  }
  CloseWaitingPanel();
  AdNetworkComp* network = AdNetwork.Get();
  if (network && network->IsReady(adType)) {
    engine::Log::Info(adType + " Is Ready");
    if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("success");
    ShowRewardedAd();
    co_return;
  }
  if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("timeout");
  AnalyticsInfo = nullptr;
  AdsPanels::Current().ShowInfoPanel(LocaleManager::Instance().Get("SID_NO_ADS"));
  OnAdLoadCancelled.Invoke();
}

void AdsManager::WaitForAdCancelled() {
  StopAllRoutines();
  AnalyticsInfo = nullptr;
  WaitForAdUI = nullptr;  // the panel closes itself through the same click
  OnAdLoadCancelled.Invoke();
  if (MetricsComp* metrics = Metrics()) metrics->AdLoadComplete("cancelled");
}

void AdsManager::CloseWaitingPanel() {
  if (BasePanel* panel = WaitForAdUI.Get()) panel->Close();
  WaitForAdUI = nullptr;
}

void AdsManager::ShowRewardedAd() {
  if (!AnalyticsInfo) return;
  if (MetricsComp* metrics = Metrics()) {
    metrics->AdStarted(std::string(REWARDED), AnalyticsInfo->Placement, AnalyticsInfo->HasInternet);
  }
  AdNetworkComp* network = AdNetwork.Get();
  if (!network || !network->IsReady(AnalyticsInfo->AdType)) {
    OnAdNotShown();  // the ad went between the check and the show
    return;
  }
  adShowing_ = true;
  network->ShowRewarded(AnalyticsInfo->PuzzleInfo);
}

void AdsManager::OnAdNotShown() {
  adShowing_ = false;
  if (!AnalyticsInfo) return;
  AnalyticsInfo = nullptr;
  OnAdLoadCancelled.Invoke();
}

void AdsManager::OnFinishAds(bool IsFinished, const std::shared_ptr<PrismoraInfo>& /*puzzleInfo*/) {
  if (AnalyticsInfo) {
    if (MetricsComp* metrics = Metrics()) {
      metrics->VideoAdWatched(AnalyticsInfo->AdType, std::string(IsFinished ? WATCHED : DISMISSED),
                              AnalyticsInfo->Placement, AnalyticsInfo->HasInternet);
    }
  }
  AnalyticsInfo = nullptr;
  adShowing_ = false;
}

bool AdsManager::CancelPendingRequest() {
  if (!AnalyticsInfo || adShowing_) return false;
  StopAllRoutines();  // the connection check and the wait for a load
  CloseWaitingPanel();
  AnalyticsInfo = nullptr;
  OnAdLoadCancelled.Invoke();
  return true;
}

}  // namespace game
