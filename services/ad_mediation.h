// AdMediation: the ad-mediation SDK as the game sees it, for rewarded ads.
//
// The shape of a mediation SDK: hand it the SDK key and initialise it (`Initialized` is raised when it is
// ready), then, always by ad-unit id, load a rewarded ad, ask whether one is ready and show it. What
// happens to an ad comes back as events, on the main thread: loaded, load failed (unit, error code),
// displayed, display failed (unit, error code), clicked, reward received (unit, reward) and hidden (the
// ad was closed). A watched ad raises the reward before hidden; an ad closed early raises hidden only.
// The SDK itself never retries a failed load: its user does.
//
// One SDK per engine, an engine service: `engine.Service<AdMediationService>().Sdk()`. On desktop it is
// the project's test ad network (services/test_ad_network.h); a phone port installs the real
// SDK's adapter with `Use`.
#pragma once

#include <memory>
#include <string>

#include "engine/core/event.h"

namespace engine {

class Engine;

// The reward an ad grants (the mediation's reward record; the game does not read it).
struct AdReward {
  std::string label;
  int amount = 0;
};

class AdMediation {
 public:
  virtual ~AdMediation() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts initialisation; `Initialized` is raised once it is done (possibly within this call).
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  // Starts loading a rewarded ad for `adUnitId` (ignored while one is loading or ready).
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  // Shows the ready ad for `adUnitId`; without one, display failed is raised.
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  Event<> Initialized;
  Event<const std::string&> RewardedAdLoaded;
  Event<const std::string&, int> RewardedAdLoadFailed;
  Event<const std::string&, int> RewardedAdDisplayFailed;
  Event<const std::string&> RewardedAdDisplayed;
  Event<const std::string&> RewardedAdClicked;
  Event<const std::string&, const AdReward&> RewardedAdReceivedReward;
  Event<const std::string&> RewardedAdHidden;
};

// Holds the engine's ad SDK; made on first use with the test ad network at its default settings.
class AdMediationService {
 public:
  explicit AdMediationService(Engine& engine);
  ~AdMediationService();

  AdMediation& Sdk() { return *sdk_; }
  // Replaces the SDK (before anything subscribed to the old one).
  void Use(std::unique_ptr<AdMediation> sdk);

 private:
  std::unique_ptr<AdMediation> sdk_;
};

}  // namespace engine
