/*
 * Registers two scenes with the engine, one built by a function and one from a document read from
 * disk.
 */
#include "core/game_scenes.h"

#include "core/constants.h"
#include "engine/assets/scene_document.h"
#include "engine/log/log.h"
#include "engine/platform/file_io.h"
#include "flow/main_placeholder.h"

namespace game {

bool RegisterGameScenes(engine::Engine& engine, const std::filesystem::path& contentFolder) {
  // Comes before the file is read, so this scene is registered even when the start-up document
  // cannot be read.
  engine.RegisterScene(Constants::MAIN_SCENE, BuildMainPlaceholder);
  const std::filesystem::path file = contentFolder / "scenes" / (std::string(Constants::STARTUP_SCENE) + ".scene.json");
  const engine::FileReadResult read = engine::ReadWholeFile(file);
  if (!read.Ok()) {
    engine::Log::Error("[ERROR] The start-up scene cannot be read: " + read.error);
    return false;
  }
  return engine::RegisterSceneDocument(engine, Constants::STARTUP_SCENE, read.Text());
}

}  // namespace game
