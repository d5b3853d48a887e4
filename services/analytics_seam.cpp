#include "services/analytics_seam.h"

#include "engine/log/log.h"

namespace game::analytics_seam {

void RateUs(int rateResult) { engine::Log::Infof("Analytics: rate us {}", rateResult); }

}  // namespace game::analytics_seam
