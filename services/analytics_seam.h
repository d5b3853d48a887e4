// The one place where the game calls the analytics facade, which does not exist yet: the issue that
// brings analytics replaces these bodies with `AnalyticsManager::Instance()` calls. Until then each event
// is only logged ("Analytics: ...").
#pragma once

namespace game::analytics_seam {

// AnalyticsManager::Instance().RateUs(rateResult).
void RateUs(int rateResult);
// AnalyticsManager::Instance().LevelStart(level, difficulty).
void LevelStart(int level, int difficulty);

}  // namespace game::analytics_seam
