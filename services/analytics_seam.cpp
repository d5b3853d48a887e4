#include "services/analytics_seam.h"

#include "engine/log/log.h"

namespace game::analytics_seam {

void RateUs(int rateResult) { engine::Log::Infof("Analytics: rate us {}", rateResult); }

void LevelFinish(int level, const std::string& result, int timeSec, const std::string& type, uint8_t difficulty) {
  engine::Log::Infof("Analytics: level {} {} after {} s ({}, difficulty {})", level, result, timeSec, type, difficulty);
}

}  // namespace game::analytics_seam
