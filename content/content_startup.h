// The content phase of start-up on its own: the configuration, bundle and localization managers'
// start routines, in the order the game's start-up runs them, then the next scene.
//
// The game's start-up scene runs these routines itself between its other steps. This scene serves the
// developer entry points that open one scene directly (`prismora --puzzle PACK/PUZZLE`), so that what
// they show reads the same settings, bundles and texts as the game: the shipped and persistent files,
// refreshed from the content server when one answers (`--server URL`; `--offline` sends nothing). When
// the routines have ended it logs "Content ready" and loads the next scene.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"

namespace game {

inline constexpr const char* kContentStartupScene = "content-startup";

class ContentStartup : public engine::Component {
 public:
  std::string NextScene;  // loaded when the content managers are up; empty: none

  // The three start routines, each on its own manager, one after the other.
  static engine::Routine RunContentPhaseRoutine();

 protected:
  void Start() override;

 private:
  engine::Routine StartUpRoutine();
};

// Registers the scene "content-startup", which runs the content phase and then loads `nextScene`.
void RegisterContentStartupScene(engine::Engine& engine, std::string nextScene);

}  // namespace game
