// Puzzles made from the shipped catalogue through the assets manager: the puzzle on screen, the
// self-solving and tutorial pairs, and the settings errors that show nothing.
#include <gtest/gtest.h>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/server_manager.h"
#include "core/interface_registry.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "game/game.h"
#include "puzzle/prismora.h"

namespace game {
namespace {

// Members are destroyed in reverse order of declaration, so the harness and its engine go before
// the temporary folder that serves as their data root. The `game` pointer is borrowed from the
// singleton and is not owned here.
class PuzzleCreationTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves SetUp early. GoogleTest then skips the test body but still runs
  // TearDown, so offline mode is switched off again either way.
  void SetUp() override {
    ServerManager::SetOffline(true);
    harness.GetEngine().Service<engine::DataFolders>().SetRoot(dir.Path());
    ConfigManager& config = ConfigManager::Instance();
    const engine::RoutineHandle settings = config.StartRoutine(config.InitializeRoutine());
    // The assets routine is started after the settings routine has ended, and progress is created
    // after both. Keep this order when adding a step.
    ASSERT_TRUE(harness.StepUntil([&] { return !config.IsRoutineRunning(settings); }, 3000000));
    AssetsManager& assets = AssetsManager::Instance();
    const engine::RoutineHandle bundles = assets.StartRoutine(assets.InitializeRoutine());
    ASSERT_TRUE(harness.StepUntil([&] { return !assets.IsRoutineRunning(bundles); }, 3000000));
    game = &Game::Instance();
    game->CreateProgress(harness.GetEngine().Service<engine::Preferences>());
  }
  void TearDown() override { ServerManager::SetOffline(false); }

  engine::testing::TempDir dir{"prismora-creation"};
  engine::HeadlessHarness harness;
  Game* game = nullptr;
};

TEST_F(PuzzleCreationTest, APuzzleOfTheCatalogueBecomesThePuzzleOnScreen) {
  const std::shared_ptr<PuzzlePackInfo>* pack = game->PackInfoDict().Find("pack_0");
  ASSERT_TRUE(pack && *pack);
  const std::shared_ptr<PrismoraInfo> fox = (*pack)->GetPuzzle("fox");
  ASSERT_NE(fox, nullptr);
  Prismora* puzzle = game->LoadAndCreatePuzzle(fox, 1, false, 0);
  ASSERT_NE(puzzle, nullptr);
  EXPECT_EQ(game->CurrentPrismora(), puzzle);
  EXPECT_TRUE(puzzle->IsInitilized);
  EXPECT_EQ(puzzle->Difficulty, 1);
  EXPECT_EQ(puzzle->CurrentPuzzleInfo(), fox) << "the catalogue's record, shared";
  ASSERT_NE(Find<ICurrentPuzzle>(), nullptr);
  EXPECT_EQ(Find<ICurrentPuzzle>()->CurrentPrismora(), puzzle) << "what the hint slider finds";
}

TEST_F(PuzzleCreationTest, SelfSolvingAndTutorialPairs) {
  Prismora* self = game->LoadAndCreateSelfSolvable(StrPair("pack_0", "cat"));
  ASSERT_NE(self, nullptr);
  EXPECT_TRUE(self->IsSelfSolvable);
  // A tutorial pair whose pack key is unknown is looked up in "pack_0".
  Prismora* tutor = game->LoadAndCreateTutorPuzzle(StrPair("no_such_pack", "fox"), 1);
  ASSERT_NE(tutor, nullptr);
  EXPECT_EQ(tutor->CurrentPuzzleInfo()->puzzleUID, "fox");

  engine::LogCapture log;
  // The baseline is taken after both successful pairs, so their puzzles are already in it. The
  // three failing calls below must leave the number as it is.
  const size_t objects = harness.GetEngine().ObjectCount();
  EXPECT_EQ(game->LoadAndCreateSelfSolvable(StrPair("pack_0", "nope")), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::ERROR, "PrismoraInfo pack_0 nope is null"));
  // Self-solving pairs have no fallback pack: "fox" does exist in "pack_0", yet an unknown pack
  // key gives null here, unlike the tutorial call above.
  EXPECT_EQ(game->LoadAndCreateSelfSolvable(StrPair("no_such_pack", "fox")), nullptr);
  // The pack is known here and the puzzle is not, so the tutorial's fallback does not help either.
  EXPECT_EQ(game->LoadAndCreateTutorPuzzle(StrPair("pack_0", "nope"), 0), nullptr);
  EXPECT_EQ(harness.GetEngine().ObjectCount(), objects) << "nothing is shown";
}

}  // namespace
}  // namespace game
