// AdsManager: the rewarded-ad request between the game and the ad network.
//
// A caller that wants an ad subscribes, then asks:
//
//   AdsManager& ads = AdsManager::Instance();
//   ads.Subscribe(onFinish, onCancel, true);            // onFinish(bool rewarded, puzzle), onCancel()
//   ads.ShowAd(AdsManager::REWARDED, AdsManager::HINT, puzzleInfo);
//   ... in the first report it gets (finish or cancel):  ads.Subscribe(onFinish, onCancel, false);
//
// A request first checks the connection (ServerManager::Ping, on this manager's object). With an ad
// ready, it shows at once (also without a connection). Connected but no ad yet: the waiting panel opens
// and the ad network is polled every AD_LOAD_SECONDS (1.5 s of game time) up to AD_LOAD_TIMEOUT (15 s);
// the ad shows as soon as one is ready, else the "no ads" info panel opens and the cancel event is
// raised. The player may close the waiting panel: the wait stops and the cancel event is raised. Without
// a connection the "no internet" panel opens and the cancel event is raised. A type other than
// "rewarded" never shows an ad: the cancel event comes when the connection check returns.
//
// Outcomes: finish(true, puzzle) once an ad was watched to its reward; finish(false, puzzle) when it was
// closed before; cancel when no ad could be shown. The ad network raises the reward before the hidden
// report, so a watched ad reports (true) then (false): callers unsubscribe on their first report and see
// one outcome. An ad that fails to display ends its request with a cancel (the network starts loading
// the next ad), so a caller that keeps its button disabled while it waits always gets it back.
//
// The manager sends the ad funnel's analytics events (services/metrics_comp.h). It is made by the root
// manager during start-up and survives scene loads; the ad network component (AdNetworkComp) sits on
// the same object. It is the interface shell's IRewardedAds (ui/rewarded_ads.h), where Subscribe lives.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/amanager.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "settings/records/puzzle_pack_info.h"
#include "ui/rewarded_ads.h"

namespace game {

class AdNetworkComp;
class BasePanel;

// The request in progress.
struct AnalyticsInfo {
  std::string Placement;                     // where the request comes from ("hint", "nested_pack", "on_pause")
  std::string AdType;                        // "rewarded" for every ad that can show
  bool HasInternet = false;                  // the connection check's answer; false until it returns
  std::shared_ptr<PrismoraInfo> PuzzleInfo;  // passed back in the finish report; may be null
};

class AdsManager : public AManager<AdsManager>, public IRewardedAds {
 public:
  static constexpr std::string_view REWARDED = "rewarded";
  static constexpr std::string_view HINT = "hint";
  static constexpr std::string_view NESTED = "nested_pack";
  static constexpr std::string_view ON_PAUSE = "on_pause";
  static constexpr std::string_view WATCHED = "watched";
  static constexpr std::string_view DISMISSED = "canceled";
  static constexpr float AD_LOAD_SECONDS = 1.5f;   // poll period while waiting, seconds of game time
  static constexpr float AD_LOAD_TIMEOUT = 15.0f;  // longest wait, seconds

  engine::Ref<AdNetworkComp> AdNetwork;                   // the ad network wrapper on this object; set by Init
  std::shared_ptr<game::AnalyticsInfo> RequestAnalytics;  // the request in progress; null between requests
  engine::Event<> OnAdLoadCancelled;                      // a request ended without an ad shown
  engine::Ref<BasePanel> WaitForAdUI;                     // the waiting panel while it is open
  // The connection check a request starts (null: ServerManager::Ping); tests answer it themselves.
  std::function<engine::Routine(std::function<void(bool)>)> ConnectionCheck;

  // Starts a request (the connection check first). Callers subscribe before.
  void ShowAd(std::string_view adType, std::string_view placement, std::shared_ptr<PrismoraInfo> puzzleInfo) override;
  // Whether an ad of `adType` can show now; with `SendAnalytic` the availability event is sent.
  bool AdIsReady(std::string_view adType, std::string_view placement, bool hasInternet, bool sendAnalytic);
  // Shows the request's ad (the ad-started event first).
  void ShowRewardedAd();
  // The connection check's answer.
  void OnPingComplete(bool hasInternet);
  // Polls the ad network while the waiting panel is open.
  engine::Routine WaitForAdLoadRoutine();
  // The waiting panel's close button: the wait stops and the request ends with a cancel.
  void WaitForAdCancelled();
  // The ad network's finish report, before the callers' handlers: the ad-watched event, the request ends.
  void OnFinishAds(bool isFinished, const std::shared_ptr<PrismoraInfo>& puzzleInfo);
  // Ends the request before its ad starts (the connection check or the wait under way): the waiting panel
  // closes, no ad shows for it and the cancel event is raised. An ad already on screen is left to finish;
  // false then, and when no request is in progress.
  bool CancelPendingRequest();
  // Whether the request's ad is on screen (shown, its finish report still to come).
  bool IsAdShowing() const { return adShowing_; }

 protected:
  bool DontDOnLoad() const override { return true; }
  void Init() override;
  void OnDestroy() override;

 private:
  struct Subscription {
    SubscriptionKey key;
    engine::EventToken finishToken;
    engine::EventToken cancelToken;
  };

  void AddSubscription(SubscriptionKey key, AdFinishCallback finish, AdCancelCallback cancel) override;
  void RemoveSubscription(const SubscriptionKey& key) override;
  void InitAdNetwork();
  // The request's ad could not be shown after all (display failure): the request ends with a cancel.
  void OnAdNotShown();
  // Closes the waiting panel, when one is open, and forgets it.
  void CloseWaitingPanel();

  std::vector<Subscription> subscriptions_;
  bool adShowing_ = false;                 // between ShowRewarded and the finish report or display failure
  engine::EventToken finishToken_;         // this manager's own handler on the finish report
  engine::EventToken displayFailedToken_;  // and on the display failures
};

}  // namespace game
