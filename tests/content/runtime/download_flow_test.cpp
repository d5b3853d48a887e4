// A pack whose art only the content server has, played as a player would: the game starts against a
// development server, a puzzle of that pack opens the download dialog instead, the player says yes, the
// art downloads with its percentage shown, and the same puzzle then opens by itself and stays playable at the next
// start without a server.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "content/assets_manager.h"
#include "content/locale_manager.h"
#include "content/server_manager.h"
#include "content_runtime_support.h"
#include "core/constants.h"
#include "engine/core/game_object.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/text.h"
#include "flow/main_scene_controller.h"
#include "game/game.h"
#include "game/game_scenes.h"
#include "puzzle/prismora.h"
#include "settings/shipped_content.h"
#include "ui/download_bundles_panel.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

constexpr int kMaxFrames = 3000000;

// The game over `dir` (a returning player with three solves, so "Main" opens on the menu) against `api`.
struct PlayerRun {
  engine::HeadlessHarness harness;
  explicit PlayerRun(const std::filesystem::path& dir, const std::string& api) {
    ServerManager::SetServerUrlOverride(api);
    engine::Engine& engine = harness.GetEngine();
    engine.Service<engine::DataFolders>().SetRoot(dir);
    EXPECT_TRUE(RegisterGameScenes(engine, ShippedContent::Folder()));
    EXPECT_TRUE(harness.LoadScene(Constants::STARTUP_SCENE));
    EXPECT_TRUE(harness.StepUntil(
        [&] {
          return engine.Scenes().ActiveScene().GetName() == Constants::MAIN_SCENE && MainSceneController::Exist() &&
                 Game::Instance().CurrentState() == GameState::MENU;
        },
        kMaxFrames));
    harness.StepSeconds(1);
  }
  ~PlayerRun() { ServerManager::SetServerUrlOverride(""); }
  std::shared_ptr<PrismoraInfo> ServerOnlyPuzzle() {
    const auto* pack = Game::Instance().PackInfoDict().Find("pack_3");
    return pack && *pack && (*pack)->puzzles && !(*pack)->puzzles->Empty() ? (*(*pack)->puzzles)[0] : nullptr;
  }
  template <class Panel>
  Panel* TopPanel() {
    UIManager& panels = UIManager::Instance();
    return panels.Panels.empty() ? nullptr : dynamic_cast<Panel*>(panels.Panels.back().Get());
  }
};

void SeedReturningPlayer(const std::filesystem::path& dir) {
  engine::DataFolders folders;
  folders.SetRoot(dir);
  engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
  store.SetString("USER_PROFILE_DATA", R"({"id":0,"password":""})");
  store.SetString("pack_0",
                  R"({"packUID":"pack_0","puzzles":[{"puzzleUID":"fox","difficulty":0},)"
                  R"({"puzzleUID":"cat","difficulty":0},{"puzzleUID":"sunset","difficulty":0}],"adsWatched":0})");
}

TEST(DownloadFlow, AServerOnlyPackDownloadsFromItsDialogAndIsPlayedThenAndOffline) {
  engine::testing::TempDir dir("prismora-download-flow");
  SeedReturningPlayer(dir.Path());
  std::string uid;
  {
    runtime_test::DevServer server;
    PlayerRun game(dir.Path(), server.ApiUrl());
    const std::shared_ptr<PrismoraInfo> puzzle = game.ServerOnlyPuzzle();
    ASSERT_NE(puzzle, nullptr);
    uid = puzzle->puzzleUID.Str();
    ASSERT_FALSE(AssetsManager::Instance().HasAssetBundleDownloaded("pack_3"));

    MainSceneController::Instance().LoadPuzzle(puzzle, nullptr);
    EXPECT_EQ(Game::Instance().CurrentState(), GameState::MENU) << "no puzzle without its art";
    auto* dialog = game.TopPanel<DownloadBundlesPanel>();
    ASSERT_NE(dialog, nullptr) << "the download dialog opened";
    game.harness.StepSeconds(1);
    ASSERT_NE(dialog->YesButton.Get(), nullptr);
    dialog->YesButton->Press();
    engine::Ref<engine::Text> percentage = dialog->PercentageLabel;
    std::set<std::string> shown;  // the percentage's texts during the download
    ASSERT_TRUE(game.harness.StepUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          if (engine::Text* label = percentage.Get(); label && label->GetGameObject().IsActiveInHierarchy()) {
            shown.insert(label->GetText());
          }
          return AssetsManager::Instance().HasAssetBundleDownloaded("pack_3") && UIManager::Instance().Panels.empty();
        },
        kMaxFrames))
        << "the art downloaded and the dialog closed";
    const std::string downloading = LocaleManager::Instance().Get(DownloadBundlesPanel::kDownloadingSid);
    EXPECT_TRUE(shown.count(downloading + " 0")) << "a percentage from the start";
    EXPECT_TRUE(shown.count(downloading + " 100")) << "and at the end";

    // The puzzle that needed the art opens by itself.
    game.harness.StepSeconds(2);
    EXPECT_EQ(Game::Instance().CurrentState(), GameState::PUZZLE);
    ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
    EXPECT_EQ(Game::Instance().CurrentPrismora()->PuzzleInfo, puzzle);
  }
  // The next start, with no server: the art comes from the download cache.
  PlayerRun offline(dir.Path(), "http://127.0.0.1:" + std::to_string(engine::testing::FreeLoopbackPort()) + "/api/");
  EXPECT_TRUE(AssetsManager::Instance().HasAssetBundleDownloaded("pack_3"));
  MainSceneController::Instance().LoadPuzzle(offline.ServerOnlyPuzzle(), nullptr);
  offline.harness.StepSeconds(2);
  ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
  EXPECT_EQ(Game::Instance().CurrentPrismora()->PuzzleInfo->puzzleUID.Str(), uid);
}

}  // namespace
}  // namespace game
