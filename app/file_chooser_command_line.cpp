/*
 * Opens the picture chooser a single time, from a system that checks at each frame's end whether
 * the menu is showing. The outcome arrives in a callback and is only logged.
 */
#include "app/file_chooser_command_line.h"

#include <memory>
#include <utility>

#include "content/locale_manager.h"
#include "core/constants.h"
#include "engine/log/log.h"
#include "engine/platform/file_chooser.h"
#include "game/game.h"

namespace game {

void RegisterFileChooserCommandLine(CLI::App& cli, bool& chooseFile) {
  cli.add_flag("--choose-file", chooseFile, "Open the picture chooser once the menu shows and log the file chosen");
}

void StartFileChooserCommandLine(engine::Engine& engine, bool chooseFile) {
  if (!chooseFile) return;
  // Shared with the system's lambda, whose captures are const; a cancel does not reopen the
  // chooser.
  auto opened = std::make_shared<bool>(false);
  engine.AddSystem(engine::FrameStage::FrameEnd, [opened](engine::Engine& e) {
    // The order matters: Game::Exist() guards the Instance() call after it.
    if (*opened || e.Scenes().ActiveScene().GetName() != Constants::MAIN_SCENE || !Game::Exist() ||
        Game::Instance().CurrentState() != GameState::MENU) {
      return;
    }
    *opened = true;
    const std::string title = LocaleManager::Exist() ? LocaleManager::Instance().Get("SID_CHOOSE_PICTURE") : "";
    engine::ChoosePictureFile(e, title, [](engine::ChosenFile chosen) {
      // Two layers: a failed result carries an error, while a successful one without a path means
      // a cancel.
      if (!chosen) {
        engine::Log::Warning("No file could be chosen: " + chosen.Error());
      } else if (!chosen->has_value()) {
        engine::Log::Info("No file chosen");
      } else {
        engine::Log::Info("Chosen file: " + (*chosen)->string());
      }
    });
  });
}

}  // namespace game
