// AnalyticsManager: the analytics facade the game calls.
//
// It turns the game's values into event values and hands them to the analytics component (MetricsComp)
// on its own object: level numbers (the gallery's running 0-based number: the event carries number + 1,
// a negative number unchanged), difficulty names (0 "easy", 1 "medium", any other "hard") and the
// level's type (empty: "FREE"). Without a MetricsComp on its object (a manager made on first use rather
// than the start-up scene's) it logs an error at creation and skips every event; the attribution SDK
// starts either way (AttributionComp, added at creation).
//
// Kept across scene loads. It is the puzzle's ILevelAnalytics (puzzle/puzzle_links.h) and the rating
// dialog's IRatingAnalytics (ui/rating_analytics.h).
#pragma once

#include <cstdint>
#include <string>

#include "core/amanager.h"
#include "engine/core/ref.h"
#include "puzzle/puzzle_links.h"
#include "ui/rating_analytics.h"

namespace game {

class AttributionComp;
class MetricsComp;

class AnalyticsManager : public AManager<AnalyticsManager, ILevelAnalytics>,
                         public ILevelAnalytics,
                         public IRatingAnalytics {
 public:
  static constexpr const char* kNotInitializedError =
      "[ERROR] Analytics SDK is not initialized: the AnalyticsManager has no MetricsComp";
  static constexpr const char* kInitializedMessage = "Analytics SDK is initialized";

  engine::Ref<game::MetricsComp> Metrics;          // found on this object at creation, or none
  engine::Ref<game::AttributionComp> Attribution;  // added at creation

  void LevelStart(int level, uint8_t difficulty);
  void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type,
                   uint8_t difficulty) override;
  void RateUs(int rateResult) override;
  void VideoAdWatched(const std::string& adType, const std::string& result, const std::string& placement,
                      bool connection);
  void AdAvailable(const std::string& adType, const std::string& result, const std::string& placement, bool connection);
  void AdStarted(const std::string& adType, const std::string& placement, bool connection);
  void AdLoadComplete(const std::string& result);

  static std::string GetDiffString(uint8_t difficulty);
  // The number an event carries for a level: level + 1 when 0 or more, else the level unchanged.
  static int LevelNumber(int level) { return level >= 0 ? level + 1 : level; }

 protected:
  bool DontDOnLoad() const override { return true; }
  void Init() override;

 private:
  void InitMetrics();
};

}  // namespace game
