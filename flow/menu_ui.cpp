/*
 * Connects the menu's controls to the rest of the game: gallery clicks go to the callback given to
 * Init, while Play and the daily tile pick a puzzle from the game model and hand it to the main
 * scene controller. Init adds the click handlers, so it should run once per menu. The gallery and
 * the buttons are optional, and a missing one is skipped.
 */
#include "flow/menu_ui.h"

#include "content/config_manager.h"
#include "engine/assets/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "flow/main_scene_controller.h"
#include "ui/game_model.h"
#include "ui/puzzles_galery_view.h"
#include "ui/ui_manager.h"

namespace game {

ENGINE_REGISTER_COMPONENT(MenuUI, engine::Field("PuzzlesGaleryView", &MenuUI::Gallery),
                          engine::Field("SettingsButton", &MenuUI::SettingsButton),
                          engine::Field("PlayButton", &MenuUI::PlayButton));

void MenuUI::Init(const PuzzleButtonClickCallback& clickCallback) {
  if (game::PuzzlesGaleryView* gallery = Gallery.Get()) {
    gallery->Init(clickCallback);
    if (DailyPuzzleTile* daily = gallery->DailyTile.Get()) {
      daily->OnOpen = [](const DailyEntry& entry) { OpenDailyPuzzle(entry); };
    }
    // The gallery's solved marks are brought up to date by a routine, so Init does not wait for
    // them.
    StartRoutine(gallery->UpdateAllSolvedPuzzles());
  }
  if (engine::Button* settings = SettingsButton.Get()) {
    settings->OnClick().Add([this] { StartRoutine(UIManager::Instance().ShowSettingsPanel()); });
  }
  if (engine::Button* play = PlayButton.Get()) {
    if (!ConfigManager::Instance().IsShowPlayInMenu()) {
      play->GetGameObject().SetActive(false);
    } else {
      play->OnClick().Add([this] { OnPlayButtonClick(); });
    }
  }
}

void MenuUI::Show() {
  GetGameObject().SetActive(true);
  // The button is switched separately, so it follows the menu even when it is not a child of the
  // menu's object.
  if (engine::Button* settings = SettingsButton.Get()) settings->GetGameObject().SetActive(true);
}

void MenuUI::Hide() {
  GetGameObject().SetActive(false);
  if (engine::Button* settings = SettingsButton.Get()) settings->GetGameObject().SetActive(false);
}

int MenuUI::GetPuzzleLevelNum(const std::string& packUID, const std::string& puzzleUID) const {
  const game::PuzzlesGaleryView* gallery = Gallery.Get();
  return gallery ? gallery->GetPuzzleLevelNum(packUID, puzzleUID) : -1;
}

PuzzleButtonView* MenuUI::GetNextPuzzleButtonView(const PrismoraInfo& puzzleInfo) const {
  const game::PuzzlesGaleryView* gallery = Gallery.Get();
  return gallery ? gallery->GetNextPuzzleButtonView(puzzleInfo) : nullptr;
}

void MenuUI::OpenDailyPuzzle(const DailyEntry& entry) {
  std::shared_ptr<PrismoraInfo> puzzle;
  if (const auto* found = GameModel().PackInfoDict().Find(entry.pack); found && *found && (*found)->puzzles) {
    for (const auto& info : *(*found)->puzzles) {
      // The loop does not stop at a match, so the last of several entries with the same id would
      // win.
      if (info && info->puzzleUID.Str() == entry.puzzle) puzzle = info;
    }
  }
  if (!puzzle) {
    engine::Log::Warning("Today's puzzle " + entry.pack + "/" + entry.puzzle + " is not in the catalogue");
    return;
  }
  MainSceneController& controller = MainSceneController::Instance();
  // The difficulty must be set before the load: LoadPuzzle asks no question, and
  // CreatePuzzleRoutine reads the stored value.
  controller.SetCurrentPuzzleDifficulty(static_cast<uint8_t>(entry.difficulty));
  controller.LoadPuzzle(puzzle, nullptr);
}

void MenuUI::OnPlayButtonClick() {
  std::shared_ptr<PrismoraInfo> next = GameModel().GetNextNotSolvedPuzzle(nullptr, false, true);
  if (!next) {
    engine::Log::Warning("Play: no unsolved puzzle is left to play");
    return;
  }
  // With no button there is neither a difficulty question nor a flight; the controller's stored
  // difficulty applies.
  MainSceneController::Instance().LoadPuzzle(next, nullptr);
}

}  // namespace game
