/*
 * Translates level, rating and ad calls into events on the MetricsComp of the same object. Init
 * looks that component up and starts it, and the Metrics reference then decides in each event
 * method whether anything is sent. Level values are converted on the way; the rating and ad values
 * pass through unchanged.
 */
#include "services/analytics_manager.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "services/attribution_comp.h"
#include "services/metrics_comp.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AnalyticsManager);

void AnalyticsManager::Init() {
  AManager<AnalyticsManager, ILevelAnalytics>::Init();
  InitMetrics();
  // Reached even when InitMetrics found no component, because that case returns normally.
  Attribution = &GetGameObject().AddComponent<game::AttributionComp>();
}

void AnalyticsManager::InitMetrics() {
  game::MetricsComp* metrics = GetComponent<game::MetricsComp>();
  if (!metrics) {
    engine::Log::Error(kNotInitializedError);
    // With the reference null, the event methods below do nothing.
    Metrics = nullptr;
    return;
  }
  // Initialised before the reference is set, so no event reaches the component through this
  // manager earlier.
  metrics->Init();
  Metrics = metrics;
  engine::Log::Info(kInitializedMessage);
}

std::string AnalyticsManager::GetDiffString(uint8_t difficulty) {
  switch (difficulty) {
    case 0:
      return "easy";
    case 1:
      return "medium";
    default:
      return "hard";
  }
}

void AnalyticsManager::LevelStart(int level, uint8_t difficulty) {
  // Level 0 goes out as 1 and level -1 stays -1.
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->LevelStart(LevelNumber(level), GetDiffString(difficulty));
}

void AnalyticsManager::LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                                   uint8_t difficulty) {
  if (game::MetricsComp* metrics = Metrics.Get()) {
    // For example, level 4 with an empty type and difficulty 1 is sent as 5, "FREE" and "medium".
    metrics->LevelFinish(LevelNumber(level), result, timeSec, type.empty() ? "FREE" : type, GetDiffString(difficulty));
  }
}

IRatingAnalytics& RatingAnalytics() { return AnalyticsManager::Instance(); }

void AnalyticsManager::RateUs(int rateResult) {
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->RateUs(rateResult);
}

void AnalyticsManager::VideoAdWatched(const std::string& adType, const std::string& result,
                                      const std::string& placement, bool connection) {
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->VideoAdWatched(adType, result, placement, connection);
}

void AnalyticsManager::AdAvailable(const std::string& adType, const std::string& result, const std::string& placement,
                                   bool connection) {
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->AdAvailable(adType, result, placement, connection);
}

void AnalyticsManager::AdStarted(const std::string& adType, const std::string& placement, bool connection) {
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->AdStarted(adType, placement, connection);
}

void AnalyticsManager::AdLoadComplete(const std::string& result) {
  // The ads manager reports its results as "success", "timeout" or "cancelled", calling the
  // component directly rather than through this method.
  if (game::MetricsComp* metrics = Metrics.Get()) metrics->AdLoadComplete(result);
}

}  // namespace game
