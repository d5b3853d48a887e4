/*
 * Drives the mediation SDK's rewarded ad through a cycle of load, show and report. Init subscribes
 * and starts the SDK; the initialised event, or a direct call when the SDK already runs, binds the
 * ad events and asks for the first load. From then on the SDK's events move things along: failures
 * and closed ads lead to new loads, while LastPuzzleInfo carries the record from ShowRewarded to
 * the finish report. Two flags remember which handlers are bound.
 */
#include "services/ad_network_comp.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "services/ad_mediation.h"

#ifndef PRISMORA_AD_SDK_KEY
#define PRISMORA_AD_SDK_KEY ""
#endif
#ifndef PRISMORA_AD_REWARDED_UNIT_ID
#define PRISMORA_AD_REWARDED_UNIT_ID "0000000000000000"
#endif

namespace game {

const std::string AdNetworkComp::RewardedID = PRISMORA_AD_REWARDED_UNIT_ID;

namespace {
// The SDK key (86 characters of letters, digits, "-" and "_"): a build setting, handed to the SDK only.
constexpr const char* kSdkKey = PRISMORA_AD_SDK_KEY;
}  // namespace

void AdNetworkComp::Init() {
  sdk_ = &GetEngine().Service<engine::AdMediationService>().Sdk();
  // The flag keeps a repeated Init from binding the handler twice. Binding comes before InitSDK,
  // so an initialised event raised while Initialize is still running is not missed.
  if (!subscribedInitialized_) {
    sdk_->Initialized.Add(this, &AdNetworkComp::OnAdNetworkInitialized);
    subscribedInitialized_ = true;
  }
  InitSDK();
}

void AdNetworkComp::InitSDK() {
  sdk_->SetSdkKey(kSdkKey);
  if (sdk_->IsInitialized()) {
    OnAdNetworkInitialized();  // a later manager on an SDK that already runs
  } else {
    sdk_->Initialize();
  }
}

void AdNetworkComp::OnAdNetworkInitialized() { InitializeRewardedAds(); }

void AdNetworkComp::InitializeRewardedAds() {
  // This can run more than once, so the flag guards the handlers; the load is requested on each
  // pass.
  if (!subscribedRewarded_) SubscribeRewardedEvents(true);
  subscribedRewarded_ = true;
  LoadRewardedAd();
}

namespace {
// Adds (true) or removes (false) `method` of `self` on `event`.
template <typename Event, typename Method>
void Bind(Event& event, AdNetworkComp* self, Method method, bool add) {
  if (add) {
    event.Add(self, method);
  } else {
    event.Remove(self, method);
  }
}
}  // namespace

void AdNetworkComp::SubscribeRewardedEvents(bool add) {
  Bind(sdk_->RewardedAdLoaded, this, &AdNetworkComp::OnRewardedAdLoadedEvent, add);
  Bind(sdk_->RewardedAdLoadFailed, this, &AdNetworkComp::OnRewardedAdFailedEvent, add);
  Bind(sdk_->RewardedAdDisplayed, this, &AdNetworkComp::OnRewardedAdDisplayedEvent, add);
  Bind(sdk_->RewardedAdDisplayFailed, this, &AdNetworkComp::OnRewardedAdFailedToDisplayEvent, add);
  Bind(sdk_->RewardedAdClicked, this, &AdNetworkComp::OnRewardedAdClickedEvent, add);
  Bind(sdk_->RewardedAdHidden, this, &AdNetworkComp::OnRewardedAdDismissedEvent, add);
  Bind(sdk_->RewardedAdReceivedReward, this, &AdNetworkComp::OnRewardedAdReceivedRewardEvent, add);
}

void AdNetworkComp::LoadRewardedAd() {
  if (sdk_) sdk_->LoadRewardedAd(RewardedID);
}

bool AdNetworkComp::IsReady(std::string_view type) const {
  // The null test lets a question asked before Init answer false instead of following a null
  // pointer.
  if (type != "rewarded" || !sdk_) return false;
  return sdk_->IsRewardedAdReady(RewardedID);
}

void AdNetworkComp::ShowRewarded(std::shared_ptr<PrismoraInfo> puzzleInfo) {
  if (!IsReady("rewarded")) return;
  // Stored before the show call, so that an event raised during that call already finds the
  // record.
  LastPuzzleInfo = std::move(puzzleInfo);
  sdk_->ShowRewardedAd(RewardedID);
}

// ---- the SDK's events ----

void AdNetworkComp::OnRewardedAdLoadedEvent(const std::string&) {}
void AdNetworkComp::OnRewardedAdDisplayedEvent(const std::string&) {}
void AdNetworkComp::OnRewardedAdClickedEvent(const std::string&) {}

void AdNetworkComp::OnRewardedAdFailedEvent(const std::string&, int) {
  StartRoutine(RetryLoadRoutine());
  engine::Log::Warning(kLoadFailedWarning);
}

engine::Routine AdNetworkComp::RetryLoadRoutine() {
  co_await engine::WaitForSeconds{kLoadRetrySeconds};
  LoadRewardedAd();
}

void AdNetworkComp::OnRewardedAdFailedToDisplayEvent(const std::string&, int) {
  LoadRewardedAd();
  engine::Log::Warning(kDisplayFailedWarning);
  LastPuzzleInfo = nullptr;
  OnDisplayFailedEvent.Invoke();
}

void AdNetworkComp::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&) {
  // The record is forgotten right after this report, so the hidden event that follows a reward
  // reports (false, null); only an ad closed without a reward still has its record there.
  if (OnFinishAdsEvent.Count() > 0) OnFinishAdsEvent.Invoke(true, LastPuzzleInfo);
  LastPuzzleInfo = nullptr;
}

void AdNetworkComp::OnRewardedAdDismissedEvent(const std::string&) {
  LoadRewardedAd();  // the next ad starts loading at once
  if (OnFinishAdsEvent.Count() > 0) OnFinishAdsEvent.Invoke(false, LastPuzzleInfo);
  LastPuzzleInfo = nullptr;
}

void AdNetworkComp::UnsubscribeAll() {
  // The events hold a pointer to this component, so its handlers must be gone before it is
  // destroyed. With the flags cleared below, a second call removes nothing.
  if (!sdk_) return;
  if (subscribedInitialized_) sdk_->Initialized.Remove(this, &AdNetworkComp::OnAdNetworkInitialized);
  if (subscribedRewarded_) SubscribeRewardedEvents(false);
  subscribedInitialized_ = subscribedRewarded_ = false;
}

void AdNetworkComp::OnDestroy() { UnsubscribeAll(); }

}  // namespace game
