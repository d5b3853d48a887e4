// `--choose-file`: opens the file chooser (engine/platform/file_chooser.h) once the menu shows, and logs
// what came of it: "Chosen file: PATH", "No file chosen" for a cancel, or why no file could be chosen.
// For trying the chooser (the desktop's dialog, or the in-game one) from a script.
#pragma once

#include <CLI/CLI.hpp>

#include "engine/core/engine.h"

namespace game {

void RegisterFileChooserCommandLine(CLI::App& cli, bool& chooseFile);
void StartFileChooserCommandLine(engine::Engine& engine, bool chooseFile);

}  // namespace game
