// The game's scenes, both scene documents of the shipped content (`contentFolder`/scenes):
//
// "Startup" holds the root manager `Game` with its reminders component, the main canvas with the
// full-screen loader, and the panel manager wired to that loader (assets/scenes/Startup.scene.json).
// "Main" holds the camera, the main canvas with the menu (the gallery), the puzzle screen and the loader,
// and the main scene controller that runs them (assets/scenes/Main.scene.json, written by
// assets/sources/make_main_scene.py). The names in "Main" (sprites, fonts, templates) resolve in the
// general interface bundle, which the assets manager holds by the time the scene loads; each load of
// "Main" also makes the scene's sound manager from the shipped sounds bundle.
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace game {

// Registers both scenes; false, logged, when a document is missing or unreadable (that scene is then
// unknown to the engine). Installs the in-game file chooser (ui/in_game_file_chooser.h) as the file
// chooser's fallback.
bool RegisterGameScenes(engine::Engine& engine, const std::filesystem::path& contentFolder);

}  // namespace game
