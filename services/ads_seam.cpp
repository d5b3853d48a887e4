/*
 * Writes ad requests and subscription changes to the log and drops them, so no handler is kept or
 * called.
 */
#include "services/ads_seam.h"

#include "engine/log/log.h"

namespace game::ads_seam {

void StartUp() { engine::Log::Info("Ads: no ad manager in this build"); }

void ShowAd(std::string_view adType, std::string_view placement, const std::shared_ptr<PrismoraInfo>& puzzleInfo) {
  // A null puzzle adds nothing after the placement; otherwise its id follows in brackets.
  engine::Log::Infof("Ads: {} ad requested for {}{}", adType, placement,
                     puzzleInfo ? " (" + puzzleInfo->puzzleUID.Str() + ")" : std::string());
}

void Subscribe(std::function<void(bool, std::shared_ptr<PrismoraInfo>)> OnFinishAds,
               std::function<void()> OnAdCancelled, bool toSubscribe) {
  (void)OnFinishAds;
  (void)OnAdCancelled;
  engine::Log::Infof("Ads: ad outcome {}", toSubscribe ? "subscribed" : "unsubscribed");
}

bool AdIsReady(std::string_view adType, std::string_view placement, bool hasInternet, bool SendAnalytic) {
  (void)hasInternet;
  (void)SendAnalytic;
  (void)adType;
  (void)placement;
  // Returns false whatever the arguments, and unlike the other calls logs nothing.
  return false;
}

}  // namespace game::ads_seam
