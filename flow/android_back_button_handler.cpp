#include "flow/android_back_button_handler.h"

#include "engine/assets/component_registry.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "flow/main_scene_controller.h"
#include "ui/game_model.h"

namespace game {

ENGINE_REGISTER_COMPONENT(AndroidBackButtonHandler, engine::Field("PuzzleUI", &AndroidBackButtonHandler::PuzzleScreen));

void AndroidBackButtonHandler::Update() {
  if (!GetEngine().GetInput().WasKeyPressed(engine::Key::Back) || !GameModelExists()) return;
  OnBackKey();
}

void AndroidBackButtonHandler::OnBackKey() {
  if (!Manager.Get()) {
    Manager = &game::UIManager::Instance();
    GameModel();  // made together with the panel manager when there is none
  }
  game::UIManager* panels = Manager.Get();
  if (!panels || !GameModelExists()) return;
  IGameModel* root = &GameModel();
  if (panels->IsSomePanelOpened()) {
    panels->CloseTopPanel();
    return;
  }
  game::PuzzleUI* screen = PuzzleScreen.Get();
  if (!screen) return;
  // The tutorial's guided puzzles pass through RESULT too, but leaving one would strand the tutorial on a
  // screen without a puzzle or a next button: the key only closes panels there.
  if (MainSceneController::Exist() && MainSceneController::Instance().TutorialInProgress()) return;
  switch (root->CurrentState()) {
    case GameState::PUZZLE:
      screen->Back();
      break;
    case GameState::RESULT:
      screen->ReturnToMenu();
      break;
    case GameState::LOADING:
    case GameState::MENU:
      break;
  }
}

}  // namespace game
