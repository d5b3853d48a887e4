#include "services/ad_network_comp.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/platform/ad_mediation.h"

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
  if (!subscribedRewarded_) {
    sdk_->RewardedAdLoaded.Add(this, &AdNetworkComp::OnRewardedAdLoadedEvent);
    sdk_->RewardedAdLoadFailed.Add(this, &AdNetworkComp::OnRewardedAdFailedEvent);
    sdk_->RewardedAdDisplayed.Add(this, &AdNetworkComp::OnRewardedAdDisplayedEvent);
    sdk_->RewardedAdDisplayFailed.Add(this, &AdNetworkComp::OnRewardedAdFailedToDisplayEvent);
    sdk_->RewardedAdClicked.Add(this, &AdNetworkComp::OnRewardedAdClickedEvent);
    sdk_->RewardedAdHidden.Add(this, &AdNetworkComp::OnRewardedAdDismissedEvent);
    sdk_->RewardedAdReceivedReward.Add(this, &AdNetworkComp::OnRewardedAdReceivedRewardEvent);
    subscribedRewarded_ = true;
  }
  LoadRewardedAd();
}

void AdNetworkComp::LoadRewardedAd() {
  if (sdk_) sdk_->LoadRewardedAd(RewardedID);
}

bool AdNetworkComp::IsReady(std::string_view type) const {
  if (type != "rewarded" || !sdk_) return false;
  return sdk_->IsRewardedAdReady(RewardedID);
}

void AdNetworkComp::ShowRewarded(std::shared_ptr<PrismoraInfo> puzzleInfo) {
  if (!IsReady("rewarded")) return;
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
  onDisplayFailedEvent.Invoke();
}

void AdNetworkComp::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdReward&) {
  if (onFinishAdsEvent.Count() > 0) onFinishAdsEvent.Invoke(true, LastPuzzleInfo);
  LastPuzzleInfo = nullptr;
}

void AdNetworkComp::OnRewardedAdDismissedEvent(const std::string&) {
  LoadRewardedAd();  // the next ad starts loading at once
  if (onFinishAdsEvent.Count() > 0) onFinishAdsEvent.Invoke(false, LastPuzzleInfo);
  LastPuzzleInfo = nullptr;
}

void AdNetworkComp::UnsubscribeAll() {
  if (!sdk_) return;
  if (subscribedInitialized_) sdk_->Initialized.Remove(this, &AdNetworkComp::OnAdNetworkInitialized);
  if (subscribedRewarded_) {
    sdk_->RewardedAdLoaded.Remove(this, &AdNetworkComp::OnRewardedAdLoadedEvent);
    sdk_->RewardedAdLoadFailed.Remove(this, &AdNetworkComp::OnRewardedAdFailedEvent);
    sdk_->RewardedAdDisplayed.Remove(this, &AdNetworkComp::OnRewardedAdDisplayedEvent);
    sdk_->RewardedAdDisplayFailed.Remove(this, &AdNetworkComp::OnRewardedAdFailedToDisplayEvent);
    sdk_->RewardedAdClicked.Remove(this, &AdNetworkComp::OnRewardedAdClickedEvent);
    sdk_->RewardedAdHidden.Remove(this, &AdNetworkComp::OnRewardedAdDismissedEvent);
    sdk_->RewardedAdReceivedReward.Remove(this, &AdNetworkComp::OnRewardedAdReceivedRewardEvent);
  }
  subscribedInitialized_ = subscribedRewarded_ = false;
}

void AdNetworkComp::OnDestroy() { UnsubscribeAll(); }

}  // namespace game
