// The puzzle of the day in the running game's managers: a stored schedule's entry counts only for a
// puzzle the player can open, and only a solve of the day's puzzle at the day's difficulty counts the
// streak, once a day.
#include "content/daily_puzzle_manager.h"

#include <gtest/gtest.h>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/server_manager.h"
#include "content_runtime_support.h"

namespace {

using game::DailyPuzzleManager;
using runtime_test::ContentRun;

game::DailyDate D(const char* text) { return game::ParseDailyDate(text).value(); }

TEST(DailyPuzzleManagerTest, TheStoredScheduleCountsForWhatThePlayerCanOpenAndSolvesCountOnce) {
  engine::testing::TempDir data("prismora-daily");
  ContentRun run(data.Path());
  game::ServerManager::SetOffline(true);
  game::ConfigManager& config = game::ConfigManager::Instance();
  ASSERT_TRUE(run.Run(config, config.InitializeRoutine()));
  game::AssetsManager& assets = game::AssetsManager::Instance();
  ASSERT_TRUE(run.Run(assets, assets.InitializeRoutine()));
  // pack_3's art is published, not shipped, and not downloaded here.
  runtime_test::WriteFile(run.DataFolder() / "daily_schedule.json",
                          R"({"format":1,"from":"2027-01-04","days":[)"
                          R"({"date":"2027-01-04","pack":"pack_3","puzzle":"balloon","difficulty":0},)"
                          R"({"date":"2027-01-05","pack":"pack_0","puzzle":"fox","difficulty":2}]})");
  DailyPuzzleManager& daily = DailyPuzzleManager::Instance();
  ASSERT_TRUE(run.Run(daily, daily.InitializeRoutine()));
  ASSERT_TRUE(daily.Schedule());

  EXPECT_FALSE(DailyPuzzleManager::CanOpen("pack_3", "balloon"));
  EXPECT_FALSE(DailyPuzzleManager::CanOpen("pack_tutorial", "apple")) << "a pack that is never offered";
  EXPECT_FALSE(DailyPuzzleManager::CanOpen("pack_0", "yeti"));
  EXPECT_TRUE(DailyPuzzleManager::CanOpen("pack_0", "fox"));
  const auto fallback = daily.PuzzleOf(D("2027-01-04"));
  ASSERT_TRUE(fallback);
  EXPECT_NE(fallback->pack, "pack_3") << "the rule, not the bundle the player lacks";
  EXPECT_EQ(daily.PuzzleOf(D("2027-01-05")), (game::DailyEntry{D("2027-01-05"), "pack_0", "fox", 2}));

  DailyPuzzleManager::SetFixedDate(D("2027-01-05"));
  EXPECT_FALSE(daily.CountSolve("pack_0", "fox", 1)) << "below the day's difficulty";
  EXPECT_FALSE(daily.CountSolve("pack_0", "cat", 2)) << "another puzzle";
  EXPECT_TRUE(daily.CountSolve("pack_0", "fox", 2));
  EXPECT_FALSE(daily.CountSolve("pack_0", "fox", 2)) << "once a day";
  EXPECT_EQ(daily.Streak(), (game::DailyStreak{D("2027-01-05"), 1, 1}));
  EXPECT_EQ(daily.ShownStreak(), 1);
  DailyPuzzleManager::SetFixedDate(std::nullopt);
}

}  // namespace
