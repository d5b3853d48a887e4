// The one place where the game calls the rewarded-ad manager, which does not exist yet: the issue that
// brings the ads replaces these bodies with `AdsManager::Instance()` calls. Until then each call is only
// logged ("Ads: ..."), so a run shows when an ad would have been asked for.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "core/records/puzzle_pack_info.h"

namespace game::ads_seam {

// AdsManager::Instance().StartUp(): makes sure the ad manager exists.
void StartUp();
// AdsManager::Instance().ShowAd(adType, placement, puzzleInfo): requests an ad.
void ShowAd(std::string_view adType, std::string_view placement, const std::shared_ptr<PrismoraInfo>& puzzleInfo);
// AdsManager::Instance().Subscribe(OnFinishAds, OnAdCancelled, toSubscribe): starts (true) or stops
// (false) listening to the outcome of the next ad. Without an ad manager no outcome is ever reported.
void Subscribe(std::function<void(bool, std::shared_ptr<PrismoraInfo>)> OnFinishAds,
               std::function<void()> OnAdCancelled, bool toSubscribe);
// AdsManager::Instance().AdIsReady(adType, placement, hasInternet, SendAnalytic): whether an ad can show
// now. Without an ad manager none is ever ready.
bool AdIsReady(std::string_view adType, std::string_view placement, bool hasInternet, bool SendAnalytic);

}  // namespace game::ads_seam
