// The content phase of start-up on its own.
//
// `RunContentPhaseRoutine` runs the configuration, bundle and localization managers' start routines in
// the order the game's start-up runs them (the benchmark of the phase runs it). The game's start-up
// scene runs them itself between its other steps.
//
// The scene "content-startup" serves the developer entry point that opens one puzzle directly
// (`prismora --puzzle PACK/PUZZLE`): it runs the configuration manager's start routine, so that the
// puzzle plays with the same general settings as in the game (the shipped or persistent copy, refreshed
// from the content server when one answers; `--offline` sends nothing), logs "Content ready" and loads
// the next scene. The puzzle itself comes from the shipped files, so the bundles and texts are not
// loaded there.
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

// Registers the scene "content-startup": the configuration's start routine, then `nextScene`.
void RegisterContentStartupScene(engine::Engine& engine, std::string nextScene);

}  // namespace game
