// AdNetworkComp: the only code that talks to the ad-mediation SDK (services/ad_mediation.h).
//
// `Init` hands the SDK its key and starts it; once it is initialised the component subscribes the
// rewarded-ad events and keeps one rewarded ad loaded for `RewardedID`: a new load starts after every
// closed ad and every display failure, and 3 s after every failed load, for as long as loads fail.
// `ShowRewarded` shows the loaded ad and remembers the puzzle record it is for; the SDK's events become
// one finish report on `onFinishAdsEvent`: (true, record) when the reward came, (false, record) when the
// ad was hidden. The SDK raises the reward before hidden, so a watched ad reports (true) then (false);
// subscribers that want one report remove themselves in the first. A display failure sends no finish
// report; it raises `onDisplayFailedEvent` instead, so the ads manager can end the request.
//
// The SDK key and the rewarded ad-unit id are build settings (CMake PRISMORA_AD_SDK_KEY and
// PRISMORA_AD_REWARDED_UNIT_ID, cmake/Libraries.cmake); the key is never logged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "settings/records/puzzle_pack_info.h"

namespace engine {
class AdMediation;
struct AdReward;
}  // namespace engine

namespace game {

class AdNetworkComp : public engine::Component {
 public:
  static const std::string RewardedID;  // the rewarded ad-unit id: 16 hexadecimal characters (build setting)
  static constexpr double kLoadRetrySeconds = 3.0;
  static constexpr const char* kLoadFailedWarning = "OnRewardedAdFailedEvent";
  static constexpr const char* kDisplayFailedWarning = "OnRewardedAdFailedToDisplayEvent";

  // The finish report: (finished with reward, the puzzle record of the ad).
  engine::Event<bool, std::shared_ptr<PrismoraInfo>> OnFinishAdsEvent;
  std::shared_ptr<PrismoraInfo> LastPuzzleInfo;  // the record of the ad on screen; null otherwise
  // The ad could not be shown (the SDK's display failure): no finish report follows.
  engine::Event<> OnDisplayFailedEvent;

  AdNetworkComp() = default;
  // A copy is not subscribed to anything.
  AdNetworkComp(const AdNetworkComp& other) : engine::Component(other) {}

  void Init();
  void InitSDK();
  void OnAdNetworkInitialized();
  void InitializeRewardedAds();
  void LoadRewardedAd();
  // For "rewarded": whether the SDK has a rewarded ad ready; false for any other type.
  bool IsReady(std::string_view type) const;
  // Shows the ready rewarded ad for `puzzleInfo`; nothing when none is ready.
  void ShowRewarded(std::shared_ptr<PrismoraInfo> puzzleInfo);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int errorCode);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdReward& reward);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void UnsubscribeAll();

 protected:
  void OnDestroy() override;

 private:
  engine::Routine RetryLoadRoutine();
  // Adds (true) or removes (false) the seven rewarded-ad handlers on the SDK's events.
  void SubscribeRewardedEvents(bool add);

  engine::AdMediation* sdk_ = nullptr;
  bool subscribedInitialized_ = false;
  bool subscribedRewarded_ = false;
};

}  // namespace game
