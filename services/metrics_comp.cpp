/*
 * Turns calls about levels, ads and ratings into named analytics events. The event methods share
 * one route: each builds its parameter list and passes it to SendCustomEvent, which does the check
 * for a missing SDK and the reporting. Events that should not wait in the SDK's buffer call
 * SendBuffer afterwards. Init has to run before the first event, since it fills the pointer that
 * both helpers test.
 */
#include "services/metrics_comp.h"

#include <cstdint>

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MetricsComp);

namespace {
int32_t Flag(bool value) { return value ? 1 : 0; }
}  // namespace

// Keeps the address of the engine's service without owning it, so the pointer is only good while
// that service lives.
void MetricsComp::Init() { SdkInstance = &GetEngine().Service<engine::AnalyticsSdk>(); }

void MetricsComp::SendCustomEvent(const std::string& eventName, const engine::AnalyticsParameters& parameters) {
  if (!SdkInstance) {
    engine::Log::Error(kNoSdkError + eventName);
    return;
  }
  SdkInstance->ReportEvent(eventName, parameters);
}

void MetricsComp::SendBuffer() {
  // Stays silent without an SDK, because SendCustomEvent has already logged the dropped event.
  if (SdkInstance) SdkInstance->SendBuffer();
}

void MetricsComp::LevelStart(int level, const std::string& levelDiff) {
  SendCustomEvent("level_start", {{"level", int32_t{level}}, {"level_diff", levelDiff}});
  SendBuffer();
}

void MetricsComp::LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                              const std::string& levelDiff) {
  // The level_diff entry goes before type although the arguments come the other way round; both
  // are strings, so a swap would compile unnoticed.
  SendCustomEvent("level_finish", {{"level", int32_t{level}},
                                   {"result", result},
                                   {"time", int32_t{timeSec}},
                                   {"level_diff", levelDiff},
                                   {"type", type}});
  SendBuffer();
}

void MetricsComp::AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                              bool connection) {
  // Placement is listed before result, the reverse of the argument order.
  SendCustomEvent(
      "video_ads_available",
      {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", Flag(connection)}});
}

void MetricsComp::AdStarted(const std::string& adType, const std::string& placement, bool connection) {
  SendCustomEvent("video_ads_started",
                  {{"ad_type", adType}, {"placement", placement}, {"connection", Flag(connection)}});
  SendBuffer();
}

void MetricsComp::VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                                 bool connection) {
  SendCustomEvent(
      "video_ads_watch",
      {{"ad_type", adType}, {"placement", placement}, {"result", result}, {"connection", Flag(connection)}});
}

void MetricsComp::AdLoadComplete(const std::string& result) {
  SendCustomEvent("video_ads_loading", {{"result", result}});
}

void MetricsComp::RateUs(int rateResult) { SendCustomEvent("rate_us", {{"rate_result", int32_t{rateResult}}}); }

}  // namespace game
