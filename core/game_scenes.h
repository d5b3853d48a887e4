// The game's scenes: the start-up scene "Startup" (a scene document of the shipped content, where the run
// begins with the root manager) and the main scene "Main".
//
// "Startup" holds the root manager `Game` with its reminders component, the main canvas with the
// full-screen loader, and the panel manager wired to that loader (assets/scenes/Startup.scene.json).
// "Main" is, for now, a placeholder screen that says so: the menu, the gallery and the puzzle screen
// come with the scene flow, which replaces it.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace game {

// Registers "Startup" from `contentFolder`/scenes (false, logged, when its document is missing or
// unreadable) and the placeholder "Main".
bool RegisterGameScenes(engine::Engine& engine, const std::filesystem::path& contentFolder);

}  // namespace game
