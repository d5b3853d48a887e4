// IRatingAnalytics: the analytics the rating dialog sends (`AnalyticsManager`,
// services/analytics_manager.h), which implements it.
//
// `RatingAnalytics()` is `AnalyticsManager::Instance()`: the analytics manager, made when there is none.
// It is defined beside the manager (services/analytics_manager.cpp), so code here reaches it without
// including its header.
#pragma once

namespace game {

class IRatingAnalytics {
 public:
  virtual ~IRatingAnalytics() = default;
  // The rating event; 0 when the dialog was closed without rating.
  virtual void RateUs(int rateResult) = 0;
};

// The analytics manager; made when there is none.
IRatingAnalytics& RatingAnalytics();

}  // namespace game
