// The player's stored progress as `--puzzle PACK/PUZZLE` reads it, so that the puzzle plays as it would
// from the menu (its mess time follows the count of solved puzzles). The general settings come from the
// content start-up that runs before the puzzle (content/content_startup.h).
#pragma once

#include <filesystem>

#include "engine/core/engine.h"

namespace game {

// The count of solved puzzles in the preferences store (of --data-dir) over the packs of the content's
// settings index; 0 without progress or without a readable index (a warning says why).
int StoredSolvedCount(engine::Engine& engine, const std::filesystem::path& contentDir);

}  // namespace game
