// MetricsComp: builds each analytics event of the game and hands it to the analytics SDK.
//
// Every operation makes the event's parameter map in the order listed (strings as strings, numbers and
// the connection flag, 1 or 0, as 32-bit integers) and reports it; "level_start", "level_finish" and
// "video_ads_started" then ask the SDK to send its buffer at once. Without an SDK instance (before Init)
// each event logs an error and is dropped.
//
//   level_start          level, level_diff
//   level_finish         level, result, time, level_diff, type
//   video_ads_available  ad_type, placement, result, connection
//   video_ads_started    ad_type, placement, connection
//   video_ads_watch      ad_type, placement, result, connection
//   video_ads_loading    result
//   rate_us              rate_result
//
// It sits on the analytics manager's object in the start-up scene; the ads manager calls its ad events
// directly, everything else goes through AnalyticsManager.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/platform/analytics_sdk.h"

namespace game {

class MetricsComp : public engine::Component {
 public:
  static constexpr const char* kNoSdkError = "[ERROR] Analytics SDK instance is missing; the event is dropped: ";

  engine::AnalyticsSdk* SdkInstance = nullptr;  // the SDK's shared instance; set by Init

  // A copy starts without the SDK (it takes it in its own Init).
  MetricsComp() = default;
  MetricsComp(const MetricsComp& other) : engine::Component(other) {}

  void Init();
  void LevelStart(int level, const std::string& levelDiff);
  void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                   const std::string& levelDiff);
  void AdAvailable(const std::string& adType, const std::string& result, const std::string& placement, bool connection);
  void AdStarted(const std::string& adType, const std::string& placement, bool connection);
  void VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                      bool connection);
  void AdLoadComplete(const std::string& result);
  void RateUs(int rateResult);
  void SendCustomEvent(const std::string& eventName, const engine::AnalyticsParameters& parameters);

 private:
  void SendBuffer();
};

}  // namespace game
