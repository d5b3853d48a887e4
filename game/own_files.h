// Files handed to the running game: a picture or puzzle file dropped onto the window or named on the
// command line (the platform's dropped-file queue, engine/core/platform.h), or handed on by a second
// start (engine/platform/file_inbox.h). Once the configuration has its own-puzzle store, each is taken in
// turn: a ".prismora" file is imported, anything else is cut as a picture (ConfigManager::AddPicture, on
// a worker). A file of the inbox is removed once it is taken in.
#pragma once

#include "engine/core/engine.h"

namespace game {

// Installs the frame system that takes the files and the inbox's handler.
void StartOwnFiles(engine::Engine& engine);

}  // namespace game
