/*
 * Logs the rating and level-start values exactly as given, without renumbering levels or naming
 * difficulties.
 */
#include "services/analytics_seam.h"

#include "engine/log/log.h"

namespace game::analytics_seam {

void RateUs(int rateResult) { engine::Log::Infof("Analytics: rate us {}", rateResult); }

void LevelStart(int level, int difficulty) { engine::Log::Infof("Analytics: level start {} at {}", level, difficulty); }

}  // namespace game::analytics_seam
