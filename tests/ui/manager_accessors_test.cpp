// The accessors through which the interface shell and the scene flow reach the managers above them
// behave as the managers' Instance(): with none registered they make it, otherwise they return the
// registered one (and make no second).
#include <gtest/gtest.h>

#include "engine/testing/headless_harness.h"
#include "game/game.h"
#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "ui/game_model.h"
#include "ui/rating_analytics.h"
#include "ui/rewarded_ads.h"

namespace game {
namespace {

class ManagerAccessorsTest : public ::testing::Test {
 protected:
  engine::HeadlessHarness harness;
};

TEST_F(ManagerAccessorsTest, EachAccessorMakesItsManagerWhenThereIsNone) {
  ASSERT_FALSE(Game::Exist());
  EXPECT_FALSE(GameModelExists());
  IGameModel& model = GameModel();
  ASSERT_TRUE(Game::Exist());
  EXPECT_TRUE(GameModelExists());
  EXPECT_EQ(&model, static_cast<IGameModel*>(&Game::Instance()));

  ASSERT_FALSE(AdsManager::Exist());
  IRewardedAds& ads = RewardedAds();
  ASSERT_TRUE(AdsManager::Exist());
  EXPECT_EQ(&ads, static_cast<IRewardedAds*>(&AdsManager::Instance()));

  ASSERT_FALSE(AnalyticsManager::Exist());
  IRatingAnalytics& analytics = RatingAnalytics();
  ASSERT_TRUE(AnalyticsManager::Exist());
  EXPECT_EQ(&analytics, static_cast<IRatingAnalytics*>(&AnalyticsManager::Instance()));
}

TEST_F(ManagerAccessorsTest, EachAccessorReturnsTheRegisteredManager) {
  Game& game = Game::Instance();
  AdsManager& adsManager = AdsManager::Instance();
  AnalyticsManager& analyticsManager = AnalyticsManager::Instance();
  const size_t objects = harness.GetEngine().ObjectCount();

  EXPECT_EQ(&GameModel(), static_cast<IGameModel*>(&game));
  EXPECT_EQ(&RewardedAds(), static_cast<IRewardedAds*>(&adsManager));
  EXPECT_EQ(&RatingAnalytics(), static_cast<IRatingAnalytics*>(&analyticsManager));
  EXPECT_EQ(harness.GetEngine().ObjectCount(), objects);
}

}  // namespace
}  // namespace game
