// The device back key in the main scene: it closes the top panel (and nothing more while that pop-up is
// closing), otherwise it leaves the puzzle or its result, and it does nothing in the menu, while loading or
// (beyond closing panels) during the tutorial.
#include "flow/android_back_button_handler.h"

#include <gtest/gtest.h>

#include "engine/containers/list.h"
#include "engine/testing/headless_harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "flow/main_scene_controller.h"
#include "flow/puzzle_ui.h"
#include "game/game.h"
#include "puzzle/drag_and_rotate.h"
#include "puzzle/prismora.h"
#include "ui/popup_panel.h"
#include "ui/ui_manager.h"

namespace game {
namespace {

// Every test gets a fresh engine with the root manager, the controller, the panel manager and the
// handler under test, wired by hand. The tests set the game state themselves and press the key
// through the harness.
class BackKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine& engine = harness.GetEngine();
    engine::GameObject& canvasObject = engine.CreateObject("MainCanvas");
    canvasObject.SetTag(UIManager::kMainCanvasTag);
    canvas = &canvasObject.AddComponent<engine::Canvas>();
    // The root manager and the controller hold their state only: their start-up does not run here.
    root = &Game::Instance();
    root->SetEnabled(false);
    controller = &MainSceneController::Instance();
    controller->SetEnabled(false);
    panels = &UIManager::Instance();
    screen = &engine.CreateObject("PuzzleUI").AddComponent<PuzzleUI>();
    handler = &engine.CreateObject("BackKey").AddComponent<AndroidBackButtonHandler>();
    handler->PuzzleScreen = screen;
  }

  // Builds a bare pop-up that fills the canvas and puts it on the manager's stack itself, so the
  // pop-up opened last is the top one. The manager's close callback is attached as well, since the
  // tests expect a faded pop-up to leave `Panels`.
  PopUpPanel& OpenPopUp(const char* name) {
    engine::GameObject& object =
        engine::RectTransform::Place(harness.GetEngine().CreateObject(name, &canvas->GetTransform()), {0, 0}, {1, 1},
                                     {0, 0}, {0, 0})
            .GetGameObject();
    PopUpPanel& panel = object.AddComponent<PopUpPanel>();
    panel.BcgrImage = &object.AddComponent<engine::Image>();
    panel.SetIsPopUp(true);
    panel.OnCloseCallback = panels->CloseCallback();
    panel.Show();
    panels->Panels.emplace_back(&panel);
    return panel;
  }

  // A puzzle on screen (the root manager's), appeared.
  Prismora& MakePuzzle() {
    engine::GameObject& object = harness.GetEngine().CreateObject("Puzzle");
    harness.GetEngine().CreateObject("Pieces", &object.GetTransform());
    object.AddComponent<DragAndRotate>();
    Prismora& puzzle = object.AddComponent<Prismora>();
    // Child 0 is the "Pieces" object made above, so it has to exist before this line.
    puzzle.PuzzlePiecesParent = object.GetTransform().GetChild(0);
    auto difficulty = std::make_shared<PuzzleDifficulty>();
    difficulty->solutionCount = 3;
    difficulty->rotationDumpCoef = 2;
    auto info = std::make_shared<PrismoraInfo>();
    info->puzzleUID = engine::SharedString("test");
    info->difficulties = MakeRecordList<PuzzleDifficulty>();
    info->difficulties->Add(difficulty);
    EXPECT_TRUE(puzzle.Init(info, 0, 5, false, 0));
    root->SetCurrentPrismora(&puzzle);
    // Lets the puzzle finish appearing, so that a scale other than 1 seen later can only come from
    // the key press.
    harness.StepSeconds(2.5);
    return puzzle;
  }

  engine::HeadlessHarness harness;
  // The pointers from here on own nothing: they refer to objects living in the harness's engine.
  engine::Canvas* canvas = nullptr;
  Game* root = nullptr;
  MainSceneController* controller = nullptr;
  UIManager* panels = nullptr;
  PuzzleUI* screen = nullptr;
  AndroidBackButtonHandler* handler = nullptr;
};

TEST_F(BackKeyTest, TwoPressesOverAClosingPopUpCloseOnlyThatOne) {
  PopUpPanel& beneath = OpenPopUp("Beneath");
  PopUpPanel& top = OpenPopUp("Top");
  // The reference turns false once the pop-up is destroyed, whereas `top` would then dangle.
  engine::Ref<PopUpPanel> topRef(&top);
  harness.StepSeconds(0.6);
  harness.PressKey(engine::Key::Back);
  EXPECT_TRUE(top.IsClosing);
  harness.StepSeconds(0.2);
  // Counted from the first press, this one comes at 0.2 s, inside the fade. The next step reaches
  // 0.8 s, when the fade is over and the pop-up is gone.
  harness.PressKey(engine::Key::Back);  // within the 0.6 s of the fade
  EXPECT_FALSE(beneath.IsClosing) << "the second press reaches the same, closing pop-up";
  harness.StepSeconds(0.6);
  EXPECT_FALSE(topRef) << "closed and gone";
  // Must be fatal, because the next line indexes the list.
  ASSERT_EQ(panels->Panels.size(), 1u);
  EXPECT_EQ(panels->Panels[0].Get(), &beneath) << "the panel beneath stays open";

  harness.PressKey(engine::Key::Back);
  EXPECT_TRUE(beneath.IsClosing) << "a later press closes the next one";
}

TEST_F(BackKeyTest, WithoutPanelsTheStateDecides) {
  struct Case {
    GameState state;
    bool tutorial;
    bool leaves;  // the puzzle disappears and the menu comes
  };
  // RESULT appears twice, with and without the tutorial, so the flag alone makes the difference
  // between leaving and staying.
  const Case cases[] = {
      {GameState::PUZZLE, false, true},   {GameState::RESULT, false, true}, {GameState::MENU, false, false},
      {GameState::LOADING, false, false}, {GameState::RESULT, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << GameStateName(c.state) << (c.tutorial ? " in the tutorial" : ""));
    Prismora& puzzle = MakePuzzle();
    engine::Ref<Prismora> puzzleRef(&puzzle);
    // State and flag are set after MakePuzzle, so none of its 2.5 s of frames run under them. Both
    // are set in every round because the scene is shared by all cases.
    root->SetCurrentState(c.state);
    controller->SetTutorialInProgress(c.tutorial);
    harness.PressKey(engine::Key::Back);
    harness.StepSeconds(0.3);
    if (c.leaves) {
      EXPECT_EQ(root->CurrentState(), GameState::MENU);
      EXPECT_FALSE(puzzleRef) << "the menu took the puzzle away";
    } else {
      EXPECT_EQ(root->CurrentState(), c.state);
      // Fatal, since `puzzle` is used right after and would be a dangling reference if the key had
      // removed it.
      ASSERT_TRUE(puzzleRef);
      EXPECT_EQ(puzzle.GetTransform().LocalScale(), glm::vec3(1)) << "the puzzle stays as it was";
      // Needed in this branch only: where the key leaves the puzzle, the puzzle is already gone.
      engine::Destroy(puzzle.GetGameObject());
    }
    // The root manager must not keep pointing at a destroyed puzzle when the next case starts.
    root->SetCurrentPrismora(nullptr);
    harness.StepFrame();
  }
}

}  // namespace
}  // namespace game
