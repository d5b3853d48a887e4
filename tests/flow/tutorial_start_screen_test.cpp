// The tutorial on the shipped content: the order of its six screens with their puzzles, texts and drag
// locks, the guided puzzles solved through the real pointer path and stored under "pack_0", the end
// handed to the main scene controller, and the fallback puzzle for missing or short lists.
#include "flow/tutorial_start_screen.h"

#include <gtest/gtest.h>

#include "content/assets_manager.h"
#include "content/config_manager.h"
#include "content/server_manager.h"
#include "engine/containers/list.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/preferences.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_harness.h"
#include "engine/testing/temp_dir.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "flow/main_scene_controller.h"
#include "game/game.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "ui/loader_between.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Joins both keys into one string such as "pack_0/cat", so a failed comparison prints the pack and
// the puzzle together.
std::string Name(const StrPair& pair) { return pair.first.Str() + "/" + pair.second.Str(); }

// Copies each pair into a record of its own, since the lists hold shared pointers. Empty input
// gives lists that exist but have no entries, which is a different case from settings whose lists
// are missing.
std::shared_ptr<TutorialSettings> MakeSettings(const std::vector<StrPair>& selfSolvables,
                                               const std::vector<StrPair>& tutorPuzzles) {
  auto settings = std::make_shared<TutorialSettings>();
  settings->selfSolvables = MakeRecordList<StrPair>();
  for (const auto& pair : selfSolvables) settings->selfSolvables->Add(std::make_shared<StrPair>(pair));
  settings->tutorPuzzles = MakeRecordList<StrPair>();
  for (const auto& pair : tutorPuzzles) settings->tutorPuzzles->Add(std::make_shared<StrPair>(pair));
  return settings;
}

TEST(TutorialLists, MissingShortOrEmptyEntriesFallBackToTheDefault) {
  engine::HeadlessHarness harness;
  TutorialStartScreen& screen = harness.GetEngine().CreateObject("Tutorial").AddComponent<TutorialStartScreen>();
  // Only the two lookups and nothing of the screen's own start are wanted here, so the component
  // is switched off.
  screen.SetEnabled(false);
  const StrPair cat("pack_0", "cat");
  // One self-solving entry against three guided ones, so the same index tests different things:
  // index 1 is past the end of the first list but meets an empty pack key in the second, and index
  // 2 meets an empty puzzle UID.
  const auto shortList = MakeSettings({cat}, {cat, StrPair("", "owl"), StrPair("pack_1", "")});
  auto noLists = std::make_shared<TutorialSettings>();
  struct Case {
    std::shared_ptr<TutorialSettings> settings;
    int index;
    std::string selfSolvable;
    std::string tutorPuzzle;
  };
  const Case cases[] = {
      {nullptr, 0, "pack_0/fox", "pack_0/fox"},    // no settings
      {noLists, 1, "pack_0/fox", "pack_0/fox"},    // no lists
      {shortList, 0, "pack_0/cat", "pack_0/cat"},  // the entry itself
      {shortList, 1, "pack_0/fox", "pack_0/fox"},  // beyond the list / an empty pack key
      {shortList, 2, "pack_0/fox", "pack_0/fox"},  // beyond the list / an empty puzzle UID
      {shortList, -1, "pack_0/fox", "pack_0/fox"},
  };
  // Both lookups run on every case, as they have to share the same fallback, "pack_0/fox". One
  // empty half is enough to reject a pair, and a negative index has to be caught before it is used
  // on the list.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Name(screen.GetSelfSolvable(c.index, c.settings)), c.selfSolvable);
    EXPECT_EQ(Name(screen.GetTutorPuzzle(c.index, c.settings)), c.tutorPuzzle);
  }
}

// The middle case leaves 4.94 - 1.74 = 3.2 below the first argument. The same margin would give
// 2.8 for 6, which is over the upper limit of 2.5, and -0.42 for 2.78, which is under the lower
// limit of 0. So the three cases cover the range between the limits and both ends.
TEST(TutorialLists, ASelfSolvingPuzzleIsRaisedAsFarAsTheViewAllows) {
  EXPECT_FLOAT_EQ(TutorialStartScreen::SelfSolvingHeight(6, 4), 2.5f) << "a tall view: 2.5 at most";
  EXPECT_NEAR(TutorialStartScreen::SelfSolvingHeight(4.94f, 4), 1.74f, 1e-5) << "a portrait phone: room for the title";
  EXPECT_FLOAT_EQ(TutorialStartScreen::SelfSolvingHeight(2.78f, 4), 0) << "landscape: never below the centre";
}

// Brings up the real content, with settings, bundles, pack infos and progress, but leaves the root
// and the controller disabled, so that only the tutorial drives the game state. The pointers refer
// to objects that live in the harness.
class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static switch that outlives the harness, which is why TearDown has to set it back.
    ServerManager::SetOffline(true);
    engine::Engine& engine = harness.GetEngine();
    // Moves the data folder to the temporary directory before anything is loaded or stored.
    engine.Service<engine::DataFolders>().SetRoot(dir.Path());
    ConfigManager& config = ConfigManager::Instance();
    const engine::RoutineHandle settings = config.StartRoutine(config.InitializeRoutine());
    // The last argument counts frames, not seconds. The routine is finished once its handle no
    // longer runs, and the assert ends the set-up if that never happens, since everything after it
    // needs the settings.
    ASSERT_TRUE(harness.StepUntil([&] { return !config.IsRoutineRunning(settings); }, 3000000));
    AssetsManager& assets = AssetsManager::Instance();
    // Started only when the settings are complete, so the two start-up routines run one after the
    // other and never side by side.
    const engine::RoutineHandle bundles = assets.StartRoutine(assets.InitializeRoutine());
    ASSERT_TRUE(harness.StepUntil([&] { return !assets.IsRoutineRunning(bundles); }, 3000000));
    root = &Game::Instance();
    root->SetEnabled(false);  // its start-up does not run here
    root->CreateProgress(engine.Service<engine::Preferences>());
    root->LoadAllPuzzlePackInfos();
    controller = &MainSceneController::Instance();
    controller->SetEnabled(false);
    // Tells the controller that the puzzles to come belong to the tutorial, as its own start-up is
    // switched off.
    controller->SetTutorialInProgress(true);
    engine::GameObject& camera = engine.CreateObject("Main Camera");
    // The tag marks it as the main camera, which Drag looks up to turn pixels into world units.
    camera.SetTag("MainCamera");
    // Ten units in front of the plane z = 0, which is the depth that Drag passes when it measures
    // a pixel.
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<engine::Camera>();
    engine::GameObject& canvasObject = engine.CreateObject("MainCanvas");
    // The UI manager's tag for the main canvas, so code that looks for the canvas by tag gets this
    // one.
    canvasObject.SetTag(UIManager::kMainCanvasTag);
    canvas = &canvasObject.AddComponent<engine::Canvas>();
  }
  void TearDown() override { ServerManager::SetOffline(false); }

  // May be null, so the caller checks it and both lists before using them.
  std::shared_ptr<TutorialSettings> Shipped() const { return ConfigManager::Instance().General->tutorial; }

  // A drag from the screen's centre through the pointer path that turns the puzzle `degrees` along
  // `direction` (x right, y up) at the drag's own rate, held still before the release.
  void Drag(const DragAndRotate& drag, glm::vec2 direction, float degrees) {
    const engine::Camera& camera = *engine::Camera::Main();
    const glm::vec2 centre = glm::vec2(harness.GetInput().ScreenSize()) * 0.5f;
    // The width of one pixel in world units at depth 10, found by converting two neighbouring
    // pixels and taking the difference in x.
    const float unitsPerPixel = camera.ScreenToWorldPoint({centre.x + 1, centre.y, 10}).x -
                                camera.ScreenToWorldPoint({centre.x, centre.y, 10}).x;
    // Pixels for one of the 20 moves. For 50 degrees a move covers 2.5 degrees; dividing by
    // DeltaCoef gives world units, and dividing by the pixel's width gives pixels. The direction
    // is not normalised, so (-1, -1) with 39 moves the pointer by the full amount for 39 degrees
    // on both axes.
    const glm::vec2 step = direction * (degrees / 20 / drag.DeltaCoef / unitsPerPixel);
    harness.PointerDown(centre);
    harness.StepFrame();
    for (int i = 1; i <= 20; ++i) {
      harness.PointerMove(centre + step * static_cast<float>(i));
      harness.StepFrame();
    }
    harness.StepFrames(3);
    harness.PointerUp(centre + step * 20.0f);
    harness.StepFrame();
  }

  // Declared before the harness and so destroyed after it: the folder is still there while the
  // engine shuts down.
  engine::testing::TempDir dir{"prismora-tutorial"};
  engine::HeadlessHarness harness;
  Game* root = nullptr;
  MainSceneController* controller = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(TutorialTest, SixScreensInOrderThenTheEnd) {
  const std::shared_ptr<TutorialSettings> shipped = Shipped();
  ASSERT_TRUE(shipped && shipped->selfSolvables && shipped->tutorPuzzles);
  TutorialStartScreen* screen = TutorialStartScreen::Create(harness.GetEngine(), &canvas->GetTransform());
  ASSERT_NE(screen, nullptr) << "the shipped template carries the component";
  // The screen destroys itself at the end, and the raw pointer cannot show that. This reference
  // turns false once the screen is gone.
  engine::Ref<TutorialStartScreen> screenRef(screen);
  int completions = 0;
  screen->OnTutorialCompleteAction.Add([&](TutorialStartScreen* done) {
    EXPECT_EQ(done, screen);
    ++completions;
  });
  harness.StepFrame();  // the first frame builds screen 0
  // ScreenIdx is the index of the next screen to build, so it is already 1 while screen 0 is
  // showing.
  ASSERT_EQ(screen->ScreenIdx, 1);

  // The guided drags: sideways, up or down, diagonally (the moves the hints ask for).
  const glm::vec2 directions[] = {{1, 0}, {0, -1}, {-1, -1}};
  const float degrees[] = {50, 50, 39};
  const EDragAxisLock locks[] = {EDragAxisLock::X, EDragAxisLock::Y, EDragAxisLock::XY};
  for (int i = 0; i < TutorialStartScreen::kScreens; ++i) {
    SCOPED_TRACE(testing::Message() << "screen " << i);
    // Screen 0 was built by the frame above; each later one needs a press of the next button and a
    // frame.
    if (i > 0) {
      ASSERT_TRUE(screen->NextButton->GetGameObject().IsActiveInHierarchy());
      screen->NextButton->Press();
      harness.StepFrame();
    }
    // Read again on every pass, because each screen brings a puzzle of its own.
    Prismora* puzzle = screen->CurrentPrismora.Get();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(root->CurrentPrismora(), puzzle);
    EXPECT_EQ(screen->ScreenIdx, i + 1);
    if (i < TutorialStartScreen::kSelfSolvingScreens) {
      EXPECT_EQ(Name(StrPair(puzzle->CurrentPuzzleInfo()->packUID, puzzle->CurrentPuzzleInfo()->puzzleUID)),
                Name(*(*shipped->selfSolvables)[static_cast<size_t>(i)]));
      EXPECT_TRUE(puzzle->IsSelfSolvable);
      EXPECT_EQ(screen->TitleLabel->GetText(), "SID_TUTOR_HINT_T_" + std::to_string(i));
      EXPECT_EQ(screen->HintLabel->GetText(), "SID_TUTOR_HINT_" + std::to_string(i));
      EXPECT_TRUE(screen->HandAnimator->IsPlaying()) << "the hand points at the next button";
      EXPECT_FALSE(screen->WhiteImage->IsActiveSelf());
      // A self-solving puzzle must not move the game into a solved state.
      EXPECT_EQ(root->CurrentState(), GameState::LOADING);
      continue;
    }
    // Screens count on through both kinds, while the guided list and the arrays above start at 0:
    // with three self-solving screens, screen 3 is guided puzzle 0 and screen 5 is guided puzzle
    // 2.
    const int guided = i - TutorialStartScreen::kSelfSolvingScreens;
    EXPECT_EQ(puzzle->CurrentPuzzleInfo()->puzzleUID, (*shipped->tutorPuzzles)[static_cast<size_t>(guided)]->second);
    EXPECT_TRUE(puzzle->IsTutor);
    EXPECT_TRUE(screen->WhiteImage->IsActiveSelf());
    EXPECT_EQ(screen->InnerImage->GetColor(), screen->GreenColor);
    EXPECT_FALSE(screen->NextButton->GetGameObject().IsActiveSelf()) << "hidden while the player drags";
    EXPECT_FALSE(screen->TitleLabel->GetGameObject().IsActiveSelf());
    EXPECT_EQ(screen->HintLabel->GetText(), "SID_TUTOR_HINT_" + std::to_string(i));
    EXPECT_EQ(controller->CurrentPuzzleIndex(), guided);
    // The guided puzzles are saved under this fixed pack, which is also the key the progress is
    // looked up with further down.
    EXPECT_EQ(controller->PackToSave(), "pack_0");
    EXPECT_TRUE(screen->PlumeAnimator->GetGameObject().IsActiveSelf()) << "the pointer shows where to drag";
    DragAndRotate* drag = puzzle->GetGameObject().GetComponent<DragAndRotate>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->AxisLock, locks[guided]);

    harness.StepSeconds(2.5);  // dragging is on once the puzzle has appeared
    // Taken before the drag, so the check afterwards shows that this one solve added exactly one.
    const int solvedBefore = root->NumSolvedPuzzles();
    Drag(*drag, directions[guided], degrees[guided]);
    EXPECT_FALSE(screen->PlumeAnimator->GetGameObject().IsActiveSelf()) << "the first drag hides the pointer";
    // Up to 600 frames, which covers the time from the release through the completion to the
    // result state.
    ASSERT_TRUE(harness.StepUntil([&] { return root->CurrentState() == GameState::RESULT; }, 600))
        << "solved, and the completion ended";
    EXPECT_EQ(root->NumSolvedPuzzles(), solvedBefore + 1) << "stored at once";
    const std::shared_ptr<PuzzleProgress> progress =
        root->GetPuzzleProgress(*puzzle->CurrentPuzzleInfo(), engine::SharedString("pack_0"));
    ASSERT_NE(progress, nullptr) << "stored under pack_0";
    // The last guided screen has no next button to bring back, since its solve ends the tutorial.
    if (i < TutorialStartScreen::kScreens - 1) {
      EXPECT_TRUE(screen->NextButton->GetGameObject().IsActiveSelf()) << "the next button comes back";
      EXPECT_EQ(completions, 0);
      root->SetCurrentState(GameState::LOADING);  // so the next solve's RESULT can be told apart
    }
  }
  EXPECT_EQ(completions, 1);
  // The completion is reported while the screen still exists; it is gone only after a further
  // frame.
  harness.StepFrame();
  EXPECT_FALSE(screenRef) << "the screen removes itself";
  EXPECT_NE(root->CurrentPrismora(), nullptr) << "the last puzzle stays for the result";
  // Only the three guided puzzles count as solved; the self-solving ones leave no progress.
  EXPECT_EQ(root->NumSolvedPuzzles(), 3);
}

TEST_F(TutorialTest, ATapDuringAChangeOfScreenIsIgnored) {
  // The loader covers each change: a second tap meanwhile would skip a screen.
  engine::GameObject& loaderObject = harness.GetEngine().CreateObject("Loader", &canvas->GetTransform());
  auto& image = loaderObject.AddComponent<engine::Image>();
  // Starts transparent, as a loader that is not covering anything yet.
  image.SetAlpha(0);
  LoaderBetween& loader = loaderObject.AddComponent<LoaderBetween>();
  loader.LoaderBcgrImage = &image;
  // With a loader in place a change of screen lasts several frames, which opens the time span this
  // test needs. In the test above, without one, a single frame is enough.
  UIManager::Instance().Loader = &loader;
  TutorialStartScreen* screen = TutorialStartScreen::Create(harness.GetEngine(), &canvas->GetTransform());
  ASSERT_NE(screen, nullptr);
  harness.StepFrame();
  screen->NextButton->Press();
  harness.StepFrame();
  EXPECT_TRUE(screen->IsChangingScreen());
  // This press falls in the middle of the change. Were it counted, the index would end at 3
  // instead of 2.
  screen->NextButton->Press();
  ASSERT_TRUE(harness.StepUntil([&] { return !screen->IsChangingScreen(); }, 300));
  EXPECT_EQ(screen->ScreenIdx, 2) << "one screen on";
}

}  // namespace
}  // namespace game
