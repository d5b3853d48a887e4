// The game's start-up on the shipped content, headless, in a fresh data folder: the first run shows the
// terms and goes on when they are accepted through the pointer; the next run goes straight to "Main".
#include <gtest/gtest.h>

#include <string>

#include "content/server_manager.h"
#include "core/constants.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/notifications.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/rect_transform.h"
#include "game/game.h"
#include "game/game_scenes.h"
#include "settings/shipped_content.h"
#include "ui/terms_panel.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Headless frames take microseconds while the shipped bundles open on worker threads: bound by frames
// generously (a few seconds of real time at most).
constexpr int kMaxFrames = 3000000;

glm::vec2 ScreenCentre(const engine::Component& element) {
  glm::vec3 corners[4];
  static_cast<const engine::RectTransform&>(element.GetTransform()).GetWorldCorners(corners);
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// One run of the game: the start-up scene of the shipped content over the data folder `dir`.
struct GameRun {
  engine::HeadlessHarness harness;
  engine::LogCapture log;

  explicit GameRun(const std::filesystem::path& dir) {
    ServerManager::SetOffline(true);
    engine::Engine& engine = harness.GetEngine();
    engine.Service<engine::DataFolders>().SetRoot(dir);
    EXPECT_TRUE(RegisterGameScenes(engine, ShippedContent::Folder()));
    EXPECT_TRUE(harness.LoadScene(Constants::STARTUP_SCENE));
  }
  ~GameRun() { ServerManager::SetOffline(false); }

  bool InMain() { return harness.GetEngine().Scenes().ActiveScene().GetName() == Constants::MAIN_SCENE; }
  TermsPanel* Terms() { return harness.GetEngine().FindObjectOfType<TermsPanel>(); }
  bool Logged(const std::string& text) { return log.Contains(engine::LogLevel::INFO, text); }
};

TEST(StartupTest, FirstRunAsksForTheTermsAndTheNextGoesStraightToMain) {
  engine::testing::TempDir dir("prismora-startup");
  {
    GameRun run(dir.Path());
    ASSERT_TRUE(run.harness.StepUntil([&] { return run.Terms() != nullptr; }, kMaxFrames));
    EXPECT_TRUE(run.Logged(Game::kNoUserMessage));
    EXPECT_TRUE(run.Logged("Game state: LOADING"));
    engine::Preferences& store = run.harness.GetEngine().Service<engine::Preferences>();
    EXPECT_FALSE(store.Has("USER_PROFILE_DATA")) << "nothing is stored before the terms are accepted";
    run.harness.StepSeconds(1);
    EXPECT_FALSE(run.InMain()) << "start-up waits for the player";

    run.harness.Tap(ScreenCentre(*run.Terms()->AcceptButton.Get()));
    EXPECT_EQ(store.GetString("USER_PROFILE_DATA"), R"({"id":0,"password":""})");
    ASSERT_TRUE(run.harness.StepUntil([&] { return run.InMain(); }, kMaxFrames));
    EXPECT_TRUE(Game::Exist()) << "the root manager survives the scene load";
    EXPECT_GE(Game::Instance().NumSolvedPuzzles(), 0) << "progress was loaded";
    // Going to the background schedules the three reminders.
    run.harness.Pause();
    EXPECT_EQ(run.harness.GetEngine().Service<engine::Notifications>().Pending().size(), 3u);
    run.harness.Resume();
    EXPECT_TRUE(run.harness.GetEngine().Service<engine::Notifications>().Pending().empty());
  }
  {
    GameRun run(dir.Path());
    ASSERT_TRUE(run.harness.StepUntil([&] { return run.InMain() || run.Terms(); }, kMaxFrames));
    EXPECT_TRUE(run.InMain());
    EXPECT_FALSE(run.Logged(Game::kNoUserMessage));
  }
}

TEST(StartupTest, DamagedStoredRecordsDoNotStopTheStartUp) {
  engine::testing::TempDir dir("prismora-startup");
  {
    engine::DataFolders folders;
    folders.SetRoot(dir.Path());
    engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
    store.SetString("USER_PROFILE_DATA", R"({"id":0,"password":""})");
    store.SetString("pack_0", "{\"packUID\":\"pack_0\",\"puzzles\":[{\"puzzleUID\"");
  }
  GameRun run(dir.Path());
  ASSERT_TRUE(run.harness.StepUntil([&] { return run.InMain() || run.Terms(); }, kMaxFrames));
  EXPECT_TRUE(run.InMain());
  EXPECT_EQ(Game::Instance().NumSolvedPuzzles(), 0);
  EXPECT_TRUE(run.harness.GetEngine().Service<engine::Preferences>().Has("pack_0.broken"));
}

}  // namespace
}  // namespace game
