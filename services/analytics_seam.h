// The one place where the game calls the analytics facade, which does not exist yet: the issue that
// brings analytics replaces these bodies with `AnalyticsManager::Instance()` calls. Until then each event
// is only logged ("Analytics: ...").
#pragma once

#include <cstdint>
#include <string>

namespace game::analytics_seam {

// AnalyticsManager::Instance().RateUs(rateResult).
void RateUs(int rateResult);
// AnalyticsManager::Instance().LevelFinish(level, result, timeSec, type, difficulty).
void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type, uint8_t difficulty);

}  // namespace game::analytics_seam
