// The main scene "Main" on the shipped content, headless: the first frame's choice, the state table of
// the scene flow (menu, puzzle, result and back), where solves are stored and what a load does in each
// state. The game starts as a player's would, from the start-up scene over a data folder of its own,
// with progress seeded in the store beforehand.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/config_manager.h"
#include "content/server_manager.h"
#include "core/constants.h"
#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log_capture.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "flow/main_scene_controller.h"
#include "flow/menu_ui.h"
#include "flow/roll_guide.h"
#include "game/game.h"
#include "game/game_scenes.h"
#include "puzzle/prismora.h"
#include "settings/shipped_content.h"
#include "ui/choose_difficulty_panel.h"
#include "ui/loader_between.h"
#include "ui/puzzle_button_view.h"
#include "ui/rate_us_panel.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Plays the game from its start-up scene into the main scene and checks the flow between menu,
// puzzle and result. A MainScene seeds stored progress in a temporary folder, starts the engine
// over that folder and waits for the main scene; a test then calls the controller, steps time
// through the harness and reads the outcome from the game, the gallery tiles and the panels.
// Changes made inside a call are checked at once, while those that need the loader are checked
// after stepping some seconds. The controller, game and panel manager are reached as shared
// instances, so a test uses them while its MainScene lives. The constant caps the wait for
// start-up, so a game that does not arrive fails instead of hanging.
constexpr int kMaxFrames = 3000000;

// The game over a data folder whose store already holds a profile and `solved` solves of "pack_0".
struct MainScene {
  // Declared first, hence destroyed last: the folder outlives the engine that works in it.
  engine::testing::TempDir dir{"prismora-main-scene"};
  engine::HeadlessHarness harness;
  engine::LogCapture log;

  explicit MainScene(const std::vector<std::string>& solved) {
    {
      // This block has its own folders and store, which are gone at its closing brace, before the
      // engine opens the same folder.
      engine::DataFolders folders;
      folders.SetRoot(dir.Path());
      engine::Preferences store(folders.PersistentDataPath() / engine::Preferences::kFileName);
      store.SetString("USER_PROFILE_DATA", R"({"id":0,"password":""})");
      std::string puzzles;
      for (const std::string& uid : solved) {
        // The doubled braces are fmt's way to print one brace. The comma goes before an entry
        // unless it is the first, so fox and cat give two objects with one comma between them.
        puzzles += fmt::format(R"({}{{"puzzleUID":"{}","difficulty":0}})", puzzles.empty() ? "" : ",", uid);
      }
      store.SetString("pack_0", R"({"packUID":"pack_0","puzzles":[)" + puzzles + R"(],"adsWatched":0})");
    }
    // Set before a scene loads so that start-up already runs offline. The flag is static and
    // outlasts this object, so the destructor puts it back.
    ServerManager::SetOffline(true);
    engine::Engine& engine = harness.GetEngine();
    // Has to precede loading the scene; otherwise the game would start on another folder and miss
    // the seeded solves.
    engine.Service<engine::DataFolders>().SetRoot(dir.Path());
    // Fatal assertions cannot be used in a constructor, so a failure here is recorded and
    // construction goes on.
    EXPECT_TRUE(RegisterGameScenes(engine, ShippedContent::Folder()));
    EXPECT_TRUE(harness.LoadScene(Constants::STARTUP_SCENE));
    // Waits for the controller as well as the scene, because the accessors below go straight to
    // its instance.
    EXPECT_TRUE(harness.StepUntil([&] { return InMain() && MainSceneController::Exist(); }, kMaxFrames));
    harness.StepSeconds(2);  // the loader uncovers the first screen
  }
  ~MainScene() { ServerManager::SetOffline(false); }

  bool InMain() { return harness.GetEngine().Scenes().ActiveScene().GetName() == Constants::MAIN_SCENE; }
  MainSceneController& Controller() { return MainSceneController::Instance(); }
  GameState State() { return Game::Instance().CurrentState(); }
  // Hands out the game's own record, not a copy: a test that edits it changes what the game will
  // load. An unknown pack gives null.
  std::shared_ptr<PrismoraInfo> Puzzle(const std::string& pack, const std::string& uid) {
    // Two checks are needed, as Find returns a pointer to the stored shared pointer: the pack may
    // be absent, or its entry empty.
    const std::shared_ptr<PuzzlePackInfo>* record = Game::Instance().PackInfoDict().Find(pack);
    return record && *record ? (*record)->GetPuzzle(engine::SharedString(uid)) : nullptr;
  }
  bool LoaderShown() {
    LoaderBetween* loader = Controller().Loader.Get();
    return loader && loader->GetGameObject().IsActiveInHierarchy();
  }
  // Null when the record is unknown, so callers assert on the result before using it.
  PuzzleButtonView* Button(const std::string& pack, const std::string& uid) {
    const auto puzzle = Puzzle(pack, uid);
    return puzzle ? Controller().Menu->GetNextPuzzleButtonView(*puzzle) : nullptr;
  }
  template <class Panel>
  Panel* TopPanel() {
    // The last panel in the list is the top one. Null means that no panel is open or that the top
    // one is of another type, so a panel covered by another is not found.
    UIManager& panels = UIManager::Instance();
    return panels.Panels.empty() ? nullptr : dynamic_cast<Panel*>(panels.Panels.back().Get());
  }
  // Ends the puzzle on screen as its completion does.
  void CompleteCurrentPuzzle(uint8_t difficulty) {
    // A fatal assertion leaves just this helper; the calling test carries on and fails at its own
    // checks.
    Prismora* puzzle = Game::Instance().CurrentPrismora();
    ASSERT_NE(puzzle, nullptr);
    // Raises both events back to back, in the order solve then solve end, without stepping a
    // frame. What tests read right after the call was therefore done by the listeners themselves.
    puzzle->EventOnPuzzleSolve.Invoke(puzzle->PuzzleInfo, false, difficulty);
    puzzle->EventOnPuzzleSolveEnd.Invoke(puzzle->PuzzleInfo, false, difficulty);
  }
};

TEST(MainSceneTest, MoreThanTwoSolvedOpenOnTheMenu) {
  MainScene scene({"fox", "cat", "sunset"});
  EXPECT_EQ(scene.State(), GameState::MENU);
  ASSERT_NE(scene.Controller().Menu.Get(), nullptr);
  EXPECT_TRUE(scene.Controller().Menu->GetGameObject().IsActiveInHierarchy());
  EXPECT_FALSE(scene.LoaderShown()) << "the loader uncovered the menu";
  // The stored solves show in the gallery, the rest not.
  for (const char* uid : {"fox", "cat", "sunset"}) {
    // The lookup goes through the gallery, so this also checks that the stored puzzle has a tile.
    PuzzleButtonView* button = scene.Button("pack_0", uid);
    ASSERT_NE(button, nullptr) << uid;
    EXPECT_TRUE(button->IsSolved) << uid;
    EXPECT_EQ(button->Difficulty(), 0) << uid;
  }
  ASSERT_NE(scene.Button("pack_0", "flower"), nullptr);
  // The counterpart to the loop above: a gallery that marked everything solved would fail here.
  EXPECT_FALSE(scene.Button("pack_0", "flower")->IsSolved);
}

TEST(MainSceneTest, TheStateTableFromTheMenuThroughAPuzzleToTheResultAndBack) {
  MainScene scene({"fox", "cat", "sunset"});
  MainSceneController& controller = scene.Controller();
  const auto flower = scene.Puzzle("pack_0", "flower");
  const auto tiger = scene.Puzzle("pack_0", "tiger");
  ASSERT_TRUE(flower && tiger);

  controller.LoadPuzzle(flower, nullptr);
  EXPECT_EQ(scene.State(), GameState::PUZZLE) << "PUZZLE is set at once, so a second click is ignored";
  // No frame has passed since the first load, so what turns this one away is the state already
  // being PUZZLE. Had it been accepted, the puzzle checked below would be the tiger.
  controller.LoadPuzzle(tiger, nullptr);
  // Time for the loader to cover the menu and for the puzzle to be created behind it.
  scene.harness.StepSeconds(1.5);
  Prismora* puzzle = Game::Instance().CurrentPrismora();
  ASSERT_NE(puzzle, nullptr);
  EXPECT_EQ(puzzle->PuzzleInfo, flower) << "the load asked for while PUZZLE was ignored";
  EXPECT_FALSE(controller.Menu->GetGameObject().IsActiveInHierarchy());

  scene.CompleteCurrentPuzzle(1);
  // Read without stepping: the solve events themselves bring the state to RESULT.
  EXPECT_EQ(scene.State(), GameState::RESULT);
  EXPECT_NE(Game::Instance().GetPuzzleProgress(*flower), nullptr) << "the solve is stored";
  EXPECT_EQ(controller.CurrentPuzzleDifficulty(), 0) << "a completed puzzle resets the difficulty";

  // From the result a load goes on at once: the loader covers the result, the old puzzle goes.
  controller.LoadPuzzle(tiger, nullptr);
  scene.harness.StepSeconds(1.5);
  EXPECT_EQ(scene.State(), GameState::PUZZLE);
  ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
  EXPECT_EQ(Game::Instance().CurrentPrismora()->PuzzleInfo, tiger);
  // Counts the objects in the scene, because the current puzzle could already be the new one while
  // the old one was still there.
  EXPECT_EQ(scene.harness.GetEngine().FindObjectsOfType<Prismora>().size(), 1u) << "one puzzle at a time";

  controller.GoToMenu();
  // The way back also passes under the loader, so the puzzle's removal and the visible menu are
  // checked after it has had time to finish.
  scene.harness.StepSeconds(1.5);
  EXPECT_EQ(scene.State(), GameState::MENU);
  EXPECT_EQ(Game::Instance().CurrentPrismora(), nullptr);
  EXPECT_TRUE(controller.Menu->GetGameObject().IsActiveInHierarchy());
  EXPECT_FALSE(scene.LoaderShown());
}

TEST(MainSceneTest, AnAbandonedHardReplayKeepsTheDifficultyForTheNextLoad) {
  MainScene scene({"fox", "cat", "sunset"});
  MainSceneController& controller = scene.Controller();
  // LoadPuzzle takes no difficulty; the puzzle starts with the one kept in the controller, so it
  // is set first.
  controller.SetCurrentPuzzleDifficulty(2);
  controller.LoadPuzzle(scene.Puzzle("pack_0", "fox"), nullptr);
  scene.harness.StepSeconds(1.5);
  ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
  EXPECT_EQ(Game::Instance().CurrentPrismora()->Difficulty, 2);
  // Leaves without the solve events. Completing a puzzle resets the difficulty to 0, whereas
  // leaving it must keep the 2.
  controller.GoToMenu();
  scene.harness.StepSeconds(1.5);
  EXPECT_EQ(controller.CurrentPuzzleDifficulty(), 2);
}

TEST(MainSceneTest, ATutorialPuzzleStartedWithoutAButtonIsStoredUnderTheFirstPack) {
  MainScene scene({"fox", "cat", "sunset"});
  const auto apple = scene.Puzzle("pack_tutorial", "apple");
  ASSERT_NE(apple, nullptr);
  scene.Controller().LoadPuzzle(apple, nullptr);
  // The record belongs to pack_tutorial and no button is given, yet the target is pack_0. It is
  // settled within the load call, before a frame is stepped.
  EXPECT_EQ(scene.Controller().PackToSave().Str(), "pack_0");
  scene.harness.StepSeconds(1.5);
  scene.CompleteCurrentPuzzle(0);
  EXPECT_NE(Game::Instance().GetPuzzleProgress(*apple, engine::SharedString("pack_0")), nullptr);
  // The solve lies under pack_0 while the record is in pack_tutorial, so the search for the next
  // puzzle must take that into account or it would offer apple again.
  EXPECT_NE(Game::Instance().GetNextNotSolvedPuzzle(nullptr, false, true), apple) << "not offered again";
}

TEST(MainSceneTest, ASolvedPuzzleAsksForTheDifficultyAndClosingTheDialogLoadsNothing) {
  MainScene scene({"fox", "cat", "sunset"});
  // Yields null if either tile is missing, so the one assertion below covers both.
  PuzzleButtonView* fox = scene.Button("pack_tutorial", "apple") ? scene.Button("pack_0", "fox") : nullptr;
  ASSERT_NE(fox, nullptr);
  ASSERT_EQ(fox->Difficulty(), 0);
  // The dialog opens within the call, so it can be looked up without stepping a frame.
  scene.Controller().LoadPuzzleWithDifficultyCheck(fox->PuzzleInfo(), fox);
  auto* dialog = scene.TopPanel<ChooseDifficultyPanel>();
  ASSERT_NE(dialog, nullptr);
  // One step above the stored difficulty: fox was seeded at 0, so 1 is preselected.
  EXPECT_EQ(dialog->ChosenDiff, 1) << "solved at easy: medium is offered first";
  dialog->Close();
  // Steps time before looking, so that a load started late by the closing would be noticed.
  scene.harness.StepSeconds(1);
  EXPECT_EQ(scene.State(), GameState::MENU);
  EXPECT_EQ(Game::Instance().CurrentPrismora(), nullptr);

  scene.Controller().LoadPuzzleWithDifficultyCheck(fox->PuzzleInfo(), fox);
  // Looked up afresh, since the pointer from the first round belongs to a panel that has been
  // closed.
  dialog = scene.TopPanel<ChooseDifficultyPanel>();
  ASSERT_NE(dialog, nullptr);
  // Accepts the preselected choice, which is why the puzzle is expected at difficulty 1 below.
  dialog->OkButton->Press();
  scene.harness.StepSeconds(1.5);
  EXPECT_EQ(scene.State(), GameState::PUZZLE);
  ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
  EXPECT_EQ(Game::Instance().CurrentPrismora()->Difficulty, 1);
  EXPECT_EQ(scene.Controller().TempPuzzleRect(), nullptr) << "a solved puzzle has no flying copy";
}

TEST(MainSceneTest, TheNextUnsolvedPuzzleCarriesTheHighlightAndAnUnsolvedOneFlies) {
  MainScene scene({"fox", "cat", "sunset"});
  // The tutorial's puzzles head the first pack; fox, cat and sunset are solved, so apple is next.
  PuzzleButtonView* apple = scene.Button("pack_tutorial", "apple");
  PuzzleButtonView* star = scene.Button("pack_tutorial", "star");
  ASSERT_TRUE(apple && star);
  // The highlight is recognised by the Animator on the tile: the next puzzle's tile has one and
  // the others checked here do not.
  EXPECT_NE(apple->GetGameObject().GetComponent<engine::Animator>(), nullptr);
  EXPECT_EQ(star->GetGameObject().GetComponent<engine::Animator>(), nullptr);

  scene.Controller().LoadPuzzleWithDifficultyCheck(apple->PuzzleInfo(), apple);
  EXPECT_NE(scene.Controller().TempPuzzleRect(), nullptr) << "the button's copy flies";
  // The tile is hidden while its copy is on the way, otherwise the picture would be seen twice.
  EXPECT_TRUE(apple->IsHidden);
  EXPECT_EQ(scene.Controller().PackToSave().Str(), "pack_0") << "one of the first four gallery places";
  scene.harness.StepSeconds(1.5);
  EXPECT_EQ(scene.Controller().TempPuzzleRect(), nullptr) << "gone once the loader covers the screen";
  scene.CompleteCurrentPuzzle(0);
  // Checked straight after the solve events with no frame between: the highlight moves while they
  // are handled.
  EXPECT_EQ(apple->GetGameObject().GetComponent<engine::Animator>(), nullptr);
  EXPECT_NE(star->GetGameObject().GetComponent<engine::Animator>(), nullptr) << "the highlight moved on";
  EXPECT_TRUE(apple->IsSolved);
}

// The roll guide shows on the first puzzle that needs a roll (medium or hard, started rolled beyond the
// roll tolerance), is stored as seen and never shows again; easy and a start within the tolerance do not
// show it; a tap skips it and leaves the puzzle playing.
TEST(MainSceneTest, TheRollGuideShowsOnceOnTheFirstPuzzleThatNeedsARoll) {
  MainScene scene({"fox", "cat", "sunset"});
  const auto fox = scene.Puzzle("pack_0", "fox");
  ASSERT_NE(fox, nullptr);
  // The test writes to entries 0 and 1, so a shorter list has to stop it here.
  ASSERT_GE(fox->difficulties->Count(), 2);
  engine::Engine& engine = scene.harness.GetEngine();
  const engine::Preferences& store = engine.Service<engine::Preferences>();
  // Sets the starting roll in the game's own record, loads the puzzle and returns the guide on
  // screen, or null. It calls LoadPuzzle directly because fox is already solved and the difficulty
  // check would bring up the dialog instead.
  const auto open = [&](uint8_t difficulty, float roll) {
    (*fox->difficulties)[difficulty]->initialPosition = std::make_shared<FloatTriple>(FloatTriple{60, 70, roll});
    scene.Controller().SetCurrentPuzzleDifficulty(difficulty);
    scene.Controller().LoadPuzzle(fox, nullptr);
    scene.harness.StepSeconds(4);  // the loader, then the 2 s appearance
    EXPECT_EQ(scene.State(), GameState::PUZZLE);
    return engine.FindObjectOfType<RollGuide>();
  };
  // A failed assertion in here returns from the lambda alone, not from the test.
  const auto leave = [&] {
    scene.Controller().GoToMenu();
    scene.harness.StepSeconds(3);
    ASSERT_EQ(scene.State(), GameState::MENU);
  };
  // Easy never teaches it, even for a record whose easy roll counts.
  PuzzleDifficulty& easy = *(*fox->difficulties)[0];
  // The edit is to the shared record, so the old count is kept and put back before the medium
  // starts that follow.
  const uint16_t easyCount = easy.solutionCount;
  easy.solutionCount = 4;
  EXPECT_EQ(open(0, 45), nullptr) << "easy";
  leave();
  easy.solutionCount = easyCount;
  // Four solution rolls lie 90 degrees apart, so 85 is 5 away from the one at 90 and counts as no
  // roll needed. The later 45 is halfway between two of them, as far off as a start can be.
  EXPECT_EQ(open(1, 85), nullptr) << "5 degrees from a solution roll of medium's four";
  leave();
  // Neither start above showed the guide, so neither may have marked it as seen; otherwise the
  // next one could not show it.
  EXPECT_EQ(store.GetInt(RollGuide::ROLL_GUIDE_SEEN), 0);

  ASSERT_NE(open(1, 45), nullptr) << "the first medium puzzle that needs a roll";
  // Stored while the guide is still up, not when it is dismissed.
  EXPECT_EQ(store.GetInt(RollGuide::ROLL_GUIDE_SEEN), 1);
  scene.harness.StepSeconds(2);
  EXPECT_NE(engine.FindObjectOfType<RollGuide>(), nullptr) << "stays until the player acts";
  scene.harness.Tap({540, 500});
  // A frame is stepped after the tap before looking for the guide, so that its removal has taken
  // effect.
  scene.harness.StepFrame();
  EXPECT_EQ(engine.FindObjectOfType<RollGuide>(), nullptr) << "a tap skips it";
  EXPECT_EQ(scene.State(), GameState::PUZZLE);
  leave();

  // The same start that showed the guide before, so the stored mark alone can hold it back.
  EXPECT_EQ(open(1, 45), nullptr) << "seen";
  leave();
}

// A record the game cannot play (no difficulties; a template that is not in its bundle) ends back in a
// working menu with one error line; the button shows again and loads the puzzle once the record is whole.
TEST(MainSceneTest, ARecordThatCannotBePlayedEndsInTheMenuWithTheTileUsable) {
  MainScene scene({"fox", "cat", "sunset"});
  const struct {
    const char* fault;
    // Edits the live record in place, so the tile and the game see the fault without being told.
    std::function<void(PrismoraInfo&)> breakRecord;
    int errors;  // the lines that say why; the flow adds none
  } cases[] = {
      {"no difficulties", [](PrismoraInfo& info) { info.difficulties = MakeRecordList<PuzzleDifficulty>(); }, 1},
      // The bundle's and the assets manager's lookups each report the missing asset.
      {"no template", [](PrismoraInfo& info) { info.puzzleUID = engine::SharedString("flower_without_template"); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    PuzzleButtonView* flower = scene.Button("pack_0", "flower");
    ASSERT_NE(flower, nullptr);
    const std::shared_ptr<PrismoraInfo> info = flower->PuzzleInfo();
    // A plain copy is enough to restore from, because both faults replace a member of the record
    // and leave what it pointed to untouched.
    const PrismoraInfo whole = *info;
    c.breakRecord(*info);
    // Drops what start-up and the previous case logged, so that the count covers this load alone.
    scene.log.Clear();
    scene.Controller().LoadPuzzleWithDifficultyCheck(info, flower);
    EXPECT_TRUE(flower->IsHidden) << "its copy flies";
    scene.harness.StepSeconds(3);
    // The load had moved the state on from MENU; staying there would make the controller ignore
    // later loads.
    EXPECT_EQ(scene.State(), GameState::MENU);
    EXPECT_EQ(Game::Instance().CurrentPrismora(), nullptr);
    EXPECT_FALSE(flower->IsHidden) << "the button is back";
    EXPECT_FALSE(scene.LoaderShown());
    EXPECT_TRUE(scene.Controller().Menu->GetGameObject().IsActiveInHierarchy());
    int errors = 0;
    // The comparison adds 1 for an error entry and 0 for another level.
    for (const engine::LogEntry& entry : scene.log.Entries()) errors += entry.level == engine::LogLevel::ERROR;
    EXPECT_EQ(errors, c.errors) << "only the lines that say why";

    *info = whole;
    // A second load through the same tile shows that the failure left nothing behind that blocks
    // it.
    scene.Controller().LoadPuzzleWithDifficultyCheck(info, flower);
    scene.harness.StepSeconds(3);
    EXPECT_EQ(scene.State(), GameState::PUZZLE) << "the tile answers again";
    ASSERT_NE(Game::Instance().CurrentPrismora(), nullptr);
    // Both cases share one game, so the next one has to begin in the menu again.
    scene.Controller().GoToMenu();
    scene.harness.StepSeconds(3);
    ASSERT_EQ(scene.State(), GameState::MENU);
  }
}

TEST(MainSceneTest, RateUsComesAtTheLaterOfTheFourthSolveAndTheThresholdThenOnceADay) {
  // The shipped threshold is 8 solved puzzles.
  struct Case {
    // How many names are taken from the front of pack0, so it may not exceed the list's 12.
    int solved;
    bool rated;
    int hoursSinceAsked;  // -1: never asked
    bool opens;
  };
  // Three and seven solves stay below the threshold and eight meets it. With nine, having been
  // asked 5 hours ago holds the panel back and 25 hours ago does not. Twelve would be enough, but
  // a game already rated is not asked about again.
  const Case cases[] = {{3, false, -1, false}, {7, false, -1, false}, {8, false, -1, true},
                        {9, false, 5, false},  {9, false, 25, true},  {12, true, -1, false}};
  const std::vector<std::string> pack0 = {"fox",    "cat",     "sunset", "flower", "tiger",   "parrot",
                                          "target", "dolphin", "owl",    "turtle", "octopus", "crab"};
  for (const Case& c : cases) {
    // A new game over a new folder per case, so one case's solves and time of asking do not reach
    // the next.
    MainScene scene(std::vector<std::string>(pack0.begin(), pack0.begin() + c.solved));
    engine::Preferences& store = scene.harness.GetEngine().Service<engine::Preferences>();
    if (c.rated) ConfigManager::Instance().SetRateGame();
    if (c.hoursSinceAsked >= 0) {
      // Written with the manager's own formatter so that it can read the time back. For -1 nothing
      // is written, which stands for never asked.
      store.SetString(
          std::string(ConfigManager::RATE_GAME_TIME),
          ConfigManager::FormatDateTime(std::chrono::system_clock::now() - std::chrono::hours(c.hoursSinceAsked)));
    }
    scene.Controller().ShowRateUsIfNeed();
    scene.harness.StepSeconds(2);
    EXPECT_EQ(scene.TopPanel<RateUsPanel>() != nullptr, c.opens)
        << c.solved << " solved, rated " << c.rated << ", asked " << c.hoursSinceAsked << " h ago";
  }
}

}  // namespace
}  // namespace game
